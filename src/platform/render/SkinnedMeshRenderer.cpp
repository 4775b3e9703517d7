#include "platform/render/SkinnedMeshRenderer.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/InstanceList.h"
#include "platform/render/MeshPieces.h"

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

const Mesh& SkinnedMeshRenderer::MergedMesh() const {
    bool same = merged_ && mergedFrom_.size() == pieces_.size();
    for (std::size_t i = 0; same && i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        const PieceKey key{p.bone, p.mesh ? p.mesh->id() : 0, p.mesh ? p.mesh->version() : 0};
        same = mergedFrom_[i] == key;
    }
    if (same) return *merged_;

    mergedFrom_.clear();
    for (const Piece& p : pieces_)
        mergedFrom_.push_back({p.bone, p.mesh ? p.mesh->id() : 0, p.mesh ? p.mesh->version() : 0});
    // Merged meshes by the piece lists they were made of, while a renderer holds them. Mesh ids
    // are never reused, so a list names the same geometry for as long as its meshes live.
    // Lives for the whole process, like the meshes' retired list.
    static auto* shared = new std::map<std::vector<PieceKey>, std::weak_ptr<Mesh>>();
    if (auto it = shared->find(mergedFrom_); it != shared->end()) {
        if (auto m = it->second.lock()) {
            merged_ = std::move(m);
            return *merged_;
        }
    }
    for (auto it = shared->begin(); it != shared->end();)
        it = it->second.expired() ? shared->erase(it) : ++it;

    // A new mesh: one shared with other renderers is never changed in place.
    merged_ = std::make_shared<Mesh>();
    Mesh& m = *merged_;
    m.name = "merged skin";
    for (const Piece& p : pieces_) {
        if (!p.mesh || p.mesh->triangles.empty() || p.bone < 0 || p.bone >= kMaxBones) continue;
        const Mesh& src = *p.mesh;
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const std::size_t n = src.vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            m.vertices.push_back(src.vertices[i]);
            // What the GPU copy of the piece itself would hold.
            m.normals.push_back(i < src.normals.size() ? src.normals[i] : glm::vec3(0, 1, 0));
            m.colors.push_back(i < src.colors.size() ? src.colors[i] : glm::vec4(1));
            m.bones.push_back(static_cast<std::uint8_t>(p.bone));
        }
        // In the order the piece's own draw uses.
        const MeshPieces& cut = src.pieces();
        for (std::uint32_t index : cut.empty() ? src.triangles : cut.triangles())
            m.triangles.push_back(base + index);
    }
    m.Changed();
    (*shared)[mergedFrom_] = merged_;
    return m;
}

}  // namespace engine
