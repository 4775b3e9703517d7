#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Bounds.h"

namespace engine {

class Mesh;

// A large mesh (a whole stretch of roadside houses and trees) cut into pieces along its longest
// side, so that a camera or a shadow map draws only the pieces it can see. The triangles are
// the mesh's own, reordered piece by piece: each piece is one range of them, and neighbouring
// pieces are neighbouring ranges, so a run of visible pieces is still one draw. A mesh too
// small or too compact to be worth it has no pieces and is drawn whole.
class MeshPieces {
public:
    struct Piece {
        std::uint32_t firstIndex = 0;  // into triangles
        std::uint32_t indexCount = 0;
        Bounds bounds;  // of the piece's triangles, in mesh space
    };

    // Below this many triangles a mesh is always drawn whole.
    static constexpr int kMinTriangles = 512;
    static constexpr int kMaxPieces = 24;

    static MeshPieces Of(const Mesh& mesh);

    bool empty() const { return pieces_.empty(); }
    const std::vector<Piece>& pieces() const { return pieces_; }
    // The mesh's triangle indices in piece order (empty when there are no pieces).
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

private:
    std::vector<Piece> pieces_;
    std::vector<std::uint32_t> triangles_;
};

}  // namespace engine
