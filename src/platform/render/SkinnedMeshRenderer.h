#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

class GameObject;

// A mesh made of rigid pieces, each drawn at the pose of one bone of a skeleton that lives
// elsewhere in the scene (every vertex belongs to one bone). Switching the renderer's object
// on or off shows or hides all its pieces, wherever their bones are; moving a bone moves its
// pieces, switching a bone off hides them. Several renderers may share one skeleton.
//
// The OpenGL backend draws a renderer whose pieces use at most kMaxBones bones in one call per
// pass: the pieces merged into one mesh (MergedMesh) whose vertices carry their bone, posed by
// a palette of the bones' matrices (a bone switched off or gone has a zero matrix, which
// collapses its pieces). Other renderers (more bones, a mirrored bone, a transparent or unlit
// material) are drawn piece by piece.
class SkinnedMeshRenderer : public Component {
public:
    struct Piece {
        int bone = 0;                // index into bones()
        std::shared_ptr<Mesh> mesh;  // in the bone's space
    };

    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    std::vector<Ref<GameObject>>& bones() { return bones_; }
    const std::vector<Ref<GameObject>>& bones() const { return bones_; }
    std::vector<Piece>& pieces() { return pieces_; }
    const std::vector<Piece>& pieces() const { return pieces_; }

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void sharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    bool castShadows() const { return castShadows_; }
    void castShadows(bool v) { castShadows_ = v; }
    bool receiveShadows() const { return receiveShadows_; }
    void receiveShadows(bool v) { receiveShadows_ = v; }

    // The world matrix of piece i (its bone's), or false when the bone is gone or switched off.
    bool PieceMatrix(std::size_t i, glm::mat4& out) const;
    // The world bounds of piece i's mesh (an axis-aligned box around them).
    Bounds PieceBounds(std::size_t i) const;

    // Bones a renderer drawn in one call may use (pieces of bones 0 to kMaxBones - 1).
    static constexpr int kMaxBones = 32;
    // Every piece with triangles and a bone from 0 in one mesh, in bone space: each vertex's
    // Mesh::bones entry is its piece's bone. Built on the first call and kept while the piece
    // list (bones, meshes and their versions) stays the same; renderers with the same piece
    // list (the same skin on a new avatar, a clone) share one merged mesh. Only a drawing
    // backend asks, so a headless frame never merges.
    const Mesh& MergedMesh() const;

    static const std::vector<SkinnedMeshRenderer*>& All();

private:
    std::vector<Ref<GameObject>> bones_;
    std::vector<Piece> pieces_;
    std::shared_ptr<Material> material_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;

    // What MergedMesh was built from, one entry per piece.
    struct PieceKey {
        int bone;
        std::uint64_t mesh, version;
        auto operator<=>(const PieceKey&) const = default;
    };
    mutable std::vector<PieceKey> mergedFrom_;
    mutable std::shared_ptr<Mesh> merged_;
};

}  // namespace engine
