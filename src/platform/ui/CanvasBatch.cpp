/*
 * Turns the nodes of a laid-out CanvasTree into one vertex list, one index list and a list of
 * draws over index ranges. Nodes are taken in the tree's order, which is the painting order, so a
 * draw only ever joins neighbours. The lists are cleared but keep their capacity between builds.
 */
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
            // The group alpha scales only the alpha channel of the tint.
            const glm::vec4 mult = n.graphic->tint() * glm::vec4(1, 1, 1, n.alpha);
            if (mult.a <= 0 || n.graphic->color().a <= 0)
                continue;  // invisible (it may still catch the pointer)
            const UiMesh& mesh = n.graphic->Mesh(n.rect);
            if (mesh.empty()) continue;
            if (n.clipped && (n.clip.empty())) continue;

            // Neighbours share a draw while batch and clip stay the same. Nodes clipped as none,
            // A, A, none give three draws: the last cannot join the first without changing the
            // painting order.
            const bool newDraw = draws_.empty() || draws_.back().batch != static_cast<int>(b) ||
                                 draws_.back().clipped != n.clipped ||
                                 (n.clipped && !(draws_.back().clip == n.clip));
            if (newDraw) {
                Draw d;
                d.firstIndex = static_cast<std::uint32_t>(indices_.size());
                d.batch = static_cast<int>(b);
                d.clipped = n.clipped;
                d.clip = n.clip;
                draws_.push_back(d);
            }
            const std::size_t base = vertices_.size();
            // With a multiplier of all ones the packed colours are copied as they are, which saves
            // unpacking and repacking each vertex.
            const bool plain = mult == glm::vec4(1);
            vertices_.resize(base + mesh.vertices.size());
            UiVertex* out = vertices_.data() + base;
            const UiAffine& m = n.draw;
            for (const UiVertex& v : mesh.vertices) {
                *out = v;
                out->pos = m.x * v.pos.x + m.y * v.pos.y + m.t;
                if (!plain) out->color = UiMesh::PackColor(UiMesh::UnpackColor(v.color) * mult);
                ++out;
            }
            const std::size_t ibase = indices_.size();
            indices_.resize(ibase + mesh.indices.size());
            std::uint32_t* idx = indices_.data() + ibase;
            // Mesh indices start at 0 for each graphic, so they are shifted by the vertices
            // already in the list: index 2 of a mesh placed at vertex 100 becomes 102.
            const auto offset = static_cast<std::uint32_t>(base);
            for (std::uint32_t i : mesh.indices) *idx++ = offset + i;
            draws_.back().indexCount += static_cast<std::uint32_t>(mesh.indices.size());
        }
    }
}

}  // namespace engine
