/*
 * Keeps each renderer in a shared instance list from construction to destruction and manages
 * whether its material is shared or its own. ownsInstance_ records which: material() clones a
 * shared one before handing it out, and ResetFrom carries the prototype's state over by the same
 * flag.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"

namespace engine {

MeshRenderer::MeshRenderer() {
    InstanceList<MeshRenderer>::Add(this);
}
MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {
    InstanceList<MeshRenderer>::Add(this);
}
MeshRenderer::~MeshRenderer() {
    InstanceList<MeshRenderer>::Remove(this);
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return InstanceList<MeshRenderer>::items();
}

Material& MeshRenderer::material() {
    if (!material_) {
        material_ = Material::Create();
        ownsInstance_ = true;
    } else if (!ownsInstance_) {
        material_ = material_->Clone();
        ownsInstance_ = true;
    }
    return *material_;
}

void MeshRenderer::ResetFrom(const Component& prototype) {
    const auto& p = static_cast<const MeshRenderer&>(prototype);
    mesh_ = p.mesh_;
    farMesh_ = p.farMesh_;
    farDistance_ = p.farDistance_;
    castShadows_ = p.castShadows_;
    receiveShadows_ = p.receiveShadows_;
    // Both own an instance, so the values are copied into the existing object and references from
    // material() stay valid.
    if (p.ownsInstance_ && ownsInstance_ && material_ && p.material_) {
        *material_ = *p.material_;
    } else if (p.ownsInstance_ && p.material_) {
        material_ = p.material_->Clone();
        ownsInstance_ = true;
    } else {
        // Shared again, so the next material() call clones before anything is changed.
        material_ = p.material_;
        ownsInstance_ = false;
    }
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh_) return {transform().position(), glm::vec3(0)};
    const Bounds& b = mesh_->bounds();
    const glm::mat4 m = transform().localToWorldMatrix();
    const glm::vec3 c = glm::vec3(m * glm::vec4(b.center, 1));
    // Extents of the rotated box: |M| * e.
    const glm::mat3 a(m);
    glm::vec3 e(0);
    // Each column's absolute values are scaled by that axis's extent and summed: extents (1, 2, 3)
    // turned 90 degrees about y become (3, 2, 1).
    for (int i = 0; i < 3; ++i) e += glm::abs(a[i]) * b.extents[i];
    return {c, e};
}

}  // namespace engine
