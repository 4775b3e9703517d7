/*
 * Sorts a mesh's triangles into equal slices along its longest side with a counting sort. One pass
 * picks each triangle's slice from its centroid and counts it, a running sum turns the counts into
 * start offsets, and a second pass copies the indices and grows each slice's box. The mesh is only
 * read, and an early return gives an empty result.
 */
#include "platform/render/MeshPieces.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

namespace engine {

MeshPieces MeshPieces::Of(const Mesh& mesh) {
    MeshPieces out;
    const int triangleCount = mesh.triangleCount();
    if (triangleCount < kMinTriangles || mesh.vertices.empty()) return out;
    // Slices across the longest side, each about as long as the mesh is wide (half its second
    // side): a long strip becomes a row of squarish pieces; a compact mesh stays whole.
    const glm::vec3 size = mesh.bounds().size();
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (size[a] > size[axis]) axis = a;
    float second = 0;
    for (int a = 0; a < 3; ++a)
        if (a != axis) second = std::max(second, size[a]);
    const float length = size[axis];
    // Sides of 100, 10 and 8 give max(5, 4.17) = 5, so 20 slices; a length below 1.5 times the
    // second side gives fewer than 3 and no cut.
    const float pieceLength = std::max(second * 0.5f, length / static_cast<float>(kMaxPieces));
    // The 1e-6 keeps a mesh with no extent from dividing zero by zero; its count is 0.
    const int count =
        std::min(kMaxPieces, static_cast<int>(std::floor(length / std::max(pieceLength, 1e-6f))));
    if (count < 3) return out;

    const float start = mesh.bounds().min()[axis];
    const float step = length / static_cast<float>(count);
    std::vector<int> pieceOf(static_cast<std::size_t>(triangleCount));
    std::vector<std::uint32_t> perPiece(static_cast<std::size_t>(count), 0);
    for (int t = 0; t < triangleCount; ++t) {
        const std::size_t i = static_cast<std::size_t>(t) * 3;
        const float c = (mesh.vertices[mesh.triangles[i]][axis] + mesh.vertices[mesh.triangles[i + 1]][axis] +
                         mesh.vertices[mesh.triangles[i + 2]][axis]) /
                        3.0f;
        // A centroid at the far end can give count itself, one past the last slice.
        const int p = std::clamp(static_cast<int>((c - start) / step), 0, count - 1);
        pieceOf[static_cast<std::size_t>(t)] = p;
        ++perPiece[static_cast<std::size_t>(p)];
    }
    // Ranges in piece order; empty slices are left out.
    std::vector<std::uint32_t> next(static_cast<std::size_t>(count));
    std::uint32_t at = 0;
    for (int p = 0; p < count; ++p) {
        next[static_cast<std::size_t>(p)] = at;
        at += perPiece[static_cast<std::size_t>(p)] * 3;
    }
    out.triangles_.resize(mesh.triangles.size());
    std::vector<glm::vec3> lo(static_cast<std::size_t>(count), glm::vec3(INFINITY)),
        hi(static_cast<std::size_t>(count), glm::vec3(-INFINITY));
    for (int t = 0; t < triangleCount; ++t) {
        const auto p = static_cast<std::size_t>(pieceOf[static_cast<std::size_t>(t)]);
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v =
                mesh.triangles[static_cast<std::size_t>(t) * 3 + static_cast<std::size_t>(k)];
            out.triangles_[next[p]++] = v;
            // The box takes whole triangles, so it can reach past its slice and overlap its
            // neighbour's.
            lo[p] = glm::min(lo[p], mesh.vertices[v]);
            hi[p] = glm::max(hi[p], mesh.vertices[v]);
        }
    }
    at = 0;
    for (int p = 0; p < count; ++p) {
        const std::uint32_t n = perPiece[static_cast<std::size_t>(p)] * 3;
        if (n > 0)
            out.pieces_.push_back(
                {at, n,
                 Bounds::FromMinMax(lo[static_cast<std::size_t>(p)], hi[static_cast<std::size_t>(p)])});
        at += n;
    }
    // With all centroids in one slice, a fresh result also drops the filled triangles_, so both
    // lists are empty together.
    if (out.pieces_.size() < 2) return {};
    return out;
}

}  // namespace engine
