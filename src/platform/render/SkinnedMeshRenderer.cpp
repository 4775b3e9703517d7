#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"

namespace engine {

SkinnedMeshRenderer::SkinnedMeshRenderer() {
    InstanceList<SkinnedMeshRenderer>::Add(this);
}
SkinnedMeshRenderer::~SkinnedMeshRenderer() {
    InstanceList<SkinnedMeshRenderer>::Remove(this);
}

const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderer::All() {
    return InstanceList<SkinnedMeshRenderer>::items();
}

bool SkinnedMeshRenderer::PieceMatrix(std::size_t i, glm::mat4& out) const {
    if (i >= pieces_.size()) return false;
    const int b = pieces_[i].bone;
    if (b < 0 || b >= static_cast<int>(bones_.size())) return false;
    GameObject* bone = bones_[static_cast<std::size_t>(b)].get();
    if (!bone || !bone->activeInHierarchy()) return false;  // a bone switched off hides its pieces
    out = bone->transform().localToWorldMatrix();
    return true;
}

Bounds SkinnedMeshRenderer::PieceBounds(std::size_t i) const {
    glm::mat4 m(1);
    if (!PieceMatrix(i, m) || !pieces_[i].mesh) return {glm::vec3(m[3]), glm::vec3(0)};
    const Bounds& b = pieces_[i].mesh->bounds();
    const glm::vec3 c = glm::vec3(m * glm::vec4(b.center, 1));
    const glm::mat3 a(m);
    glm::vec3 e(0);
    for (int k = 0; k < 3; ++k) e += glm::abs(a[k]) * b.extents[k];
    return {c, e};
}

}  // namespace engine
