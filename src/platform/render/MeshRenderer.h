#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

// Draws a mesh with a material at its object's transform.
//   go->AddComponent<MeshRenderer>(MeshBuilder::Box({1, 1, 1}), Material::Create(ShaderKind::Lit, red));
// The mesh may be shared by any number of renderers (they are drawn in one instanced batch).
class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void mesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }

    // The material as shared with other renderers; changing it changes all of them.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void sharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsInstance_ = false;
    }
    // This renderer's own material: copied from the shared one on first use, so that changes
    // affect this renderer only.
    Material& material();

    // A simpler look of the same thing, drawn instead of the mesh by a camera farther than
    // `distance` from the renderer's bounds (where the fine detail is a few pixels and costs
    // the driver as much per triangle as anywhere); null: the mesh at every distance. The
    // distance holds for a viewport kFarLookHeight pixels tall and scales with the height (a
    // viewport half as tall shows the far look from half as far: the same size in pixels). The
    // shadow map always takes the mesh.
    const std::shared_ptr<Mesh>& farMesh() const { return farMesh_; }
    float farDistance() const { return farDistance_; }
    static constexpr float kFarLookHeight = 1920;
    void farMesh(std::shared_ptr<Mesh> m, float distance) {
        farMesh_ = std::move(m);
        farDistance_ = distance;
    }

    bool castShadows() const { return castShadows_; }
    void castShadows(bool v) { castShadows_ = v; }
    bool receiveShadows() const { return receiveShadows_; }
    void receiveShadows(bool v) { receiveShadows_ = v; }

    // The mesh's bounds moved into world space (an axis-aligned box around them).
    Bounds worldBounds() const;

    static const std::vector<MeshRenderer*>& All();

    // A reused clone's renderer: the prototype's mesh and material; a material instance of its
    // own keeps its storage and takes the prototype's values.
    bool reusable() const override { return true; }
    void ResetFrom(const Component& prototype) override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Mesh> farMesh_;
    float farDistance_ = 0;
    std::shared_ptr<Material> material_;
    bool ownsInstance_ = false;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

}  // namespace engine
