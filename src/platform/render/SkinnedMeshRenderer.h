#pragma once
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

    static const std::vector<SkinnedMeshRenderer*>& All();

private:
    std::vector<Ref<GameObject>> bones_;
    std::vector<Piece> pieces_;
    std::shared_ptr<Material> material_;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

}  // namespace engine
