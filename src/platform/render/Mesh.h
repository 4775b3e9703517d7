#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Bounds.h"
#include "platform/render/MeshPieces.h"

namespace engine {

// Triangles on the CPU: positions, normals, per-vertex colours and indices, three per triangle.
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface (the
// front side). In the engine's left-handed space that is clockwise as seen from the front.
// After editing the arrays call Changed(), so bounds are recomputed and the GPU copy is
// refreshed.
class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> triangles;
    // Optional, one per vertex: the bone whose pose moves it (a skinned renderer's pieces merged
    // into one mesh, see SkinnedMeshRenderer::MergedMesh). Empty for an ordinary mesh.
    std::vector<std::uint8_t> bones;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    // Recomputes the bounds and marks the GPU copy stale. Fills missing normals (smooth) and
    // colours (white).
    void Changed();
    const Bounds& bounds() const { return bounds_; }
    // Unique per mesh object; the version moves on every Changed().
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

    // The mesh cut into pieces a renderer can leave out one by one (see MeshPieces); worked out
    // on first use after a change.
    const MeshPieces& pieces() const;

    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    // Every vertex gets this colour.
    void SetColor(const glm::vec4& c);
    // Gives each triangle its own three vertices with the face normal: the faceted low-poly look.
    void Flatten();
    // Appends another mesh transformed by m (normals by its inverse transpose), tinted by
    // multiplying its vertex colours with `tint`. A mirroring transform keeps the winding right.
    void Append(const Mesh& other, const glm::mat4& m, const glm::vec4& tint = glm::vec4(1));
    // The same without the closing Changed(): a run of appends closed by one Changed() costs
    // the sum of the parts, not the square of the whole (ModelBuilder builds models so).
    void AppendGeometry(const Mesh& other, const glm::mat4& m, const glm::vec4& tint = glm::vec4(1));
    // True when every edge (vertices welded by position) is used by exactly two triangles in
    // opposite directions: a closed, consistently wound surface.
    bool IsClosed(float weldDistance = 1e-4f) const;
    // Signed volume of a closed mesh (positive when its triangles face outwards).
    float Volume() const;
    // `indices` (into this mesh's vertices) with each vertex replaced by the first vertex of
    // the same bone in the same cube of `cell` metres: the same triangles, over shared corners
    // (the faceted look gives every face its own vertices) and without the cracks of seams whose
    // corners were computed twice. A pass that reads only positions (the shadow map) then
    // shades each corner once. Returns how many vertices are left.
    std::size_t WeldPositions(std::vector<std::uint32_t>& indices, float cell) const;
    // Whether triangles given by welded `indices` (see WeldPositions) bound closed volumes:
    // every edge used as often in one direction as in the other (closed surfaces, touching or
    // not, and two-sided sheets). Seen from outside, such triangles show a front face first, so
    // a pass may leave the back faces out without losing anything it covers. (Looser than
    // IsClosed, which wants each edge once each way: a single closed, manifold surface.)
    static bool ClosedSurface(const std::vector<std::uint32_t>& welded);

    // Ids of meshes with a GPU copy destroyed since the last call (the GPU cache frees their
    // buffers). The backend marks a mesh when it uploads it.
    static std::vector<std::uint64_t> TakeRetired();
    void MarkUploaded() const { uploaded_ = true; }

private:
    std::uint64_t id_;
    mutable bool uploaded_ = false;
    std::uint64_t version_ = 1;
    Bounds bounds_;
    mutable MeshPieces pieces_;
    mutable std::uint64_t piecesVersion_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
