#pragma once
#include <cstdint>
#include <vector>

#include "platform/ui/CanvasTree.h"
#include "platform/ui/UiMesh.h"

namespace engine {

// The triangles of a laid-out canvas tree in UI world coordinates, in drawing order, split into
// draws only where the clip rectangle or the canvas changes. Built on the CPU (also headless);
// the renderer uploads and draws it.
class CanvasBatch {
public:
    struct Draw {
        std::uint32_t firstIndex = 0, indexCount = 0;
        int batch = 0;  // index into the tree's batches()
        bool clipped = false;
        UiRect clip;
    };

    // Room for a whole screen of the game's UI, so the first frames that show more of it than
    // before (the HUD at the first launch) do not grow the lists.
    CanvasBatch() {
        vertices_.reserve(4096);
        indices_.reserve(6144);
        draws_.reserve(64);
    }
    void Build(CanvasTree& tree);
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<Draw>& draws() const { return draws_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Draw> draws_;
};

}  // namespace engine
