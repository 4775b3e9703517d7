/*
 * Shares meshes by key and lit materials by tint for the life of the process, and attaches both to
 * objects through Show.
 */
#include "content/Looks.h"

#include <array>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace looks {
namespace {
std::map<std::string, std::shared_ptr<engine::Mesh>>& Meshes() {
    static std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;
    return meshes;
}

engine::MaterialPtr MaterialFor(const glm::vec4& tint) {
    static std::map<std::array<float, 4>, engine::MaterialPtr> materials;
    // Compared exactly, so tints that differ even slightly get separate materials.
    const std::array<float, 4> key{tint.r, tint.g, tint.b, tint.a};
    auto& m = materials[key];
    if (!m) m = engine::Material::Create(engine::ShaderKind::Lit, tint);
    return m;
}
}  // namespace

std::shared_ptr<engine::Mesh> Cached(const std::string& key,
                                     const std::function<std::shared_ptr<engine::Mesh>()>& build) {
    // A new key starts as a null pointer. The reference survives `build` caching other meshes,
    // because inserting into a std::map moves no entries.
    auto& m = Meshes()[key];
    if (!m) m = build();
    return m;
}

void Show(engine::GameObject& go, const std::shared_ptr<engine::Mesh>& mesh) {
    Show(go, mesh, glm::vec4(1));
}

void Show(engine::GameObject& go, const std::shared_ptr<engine::Mesh>& mesh, const glm::vec4& tint) {
    go.AddComponent<engine::MeshRenderer>(mesh, MaterialFor(tint));
}

}  // namespace looks
