#include "platform/ui/CanvasBatch.h"

#include "platform/ui/Graphic.h"

namespace engine {

void CanvasBatch::Build(CanvasTree& tree) {
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    const auto& batches = tree.batches();
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const CanvasTree::Batch& batch = batches[b];
        for (int i = batch.first; i < batch.first + batch.count; ++i) {
            const CanvasTree::Node& n = tree.nodes()[static_cast<std::size_t>(i)];
            if (!n.graphic || n.alpha <= 0) continue;
            const glm::vec4 mult = n.graphic->tint() * glm::vec4(1, 1, 1, n.alpha);
            if (mult.a <= 0) continue;
            const UiMesh& mesh = n.graphic->Mesh(n.rect);
            if (mesh.empty()) continue;
            if (n.clipped && (n.clip.empty())) continue;

            const bool newDraw = draws_.empty() || draws_.back().batch != static_cast<int>(b) ||
                                 draws_.back().clipped != n.clipped || (n.clipped && !(draws_.back().clip == n.clip));
            if (newDraw) {
                Draw d;
                d.firstIndex = static_cast<std::uint32_t>(indices_.size());
                d.batch = static_cast<int>(b);
                d.clipped = n.clipped;
                d.clip = n.clip;
                draws_.push_back(d);
            }
            const auto base = static_cast<std::uint32_t>(vertices_.size());
            const bool plain = mult == glm::vec4(1);
            for (const UiVertex& v : mesh.vertices) {
                UiVertex w = v;
                w.pos = n.draw.Apply(v.pos);
                if (!plain) w.color = UiMesh::PackColor(UiMesh::UnpackColor(v.color) * mult);
                vertices_.push_back(w);
            }
            for (std::uint32_t idx : mesh.indices) indices_.push_back(base + idx);
            draws_.back().indexCount += static_cast<std::uint32_t>(mesh.indices.size());
        }
    }
}

}  // namespace engine
