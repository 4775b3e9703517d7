/*
 * Builds two objects out of procedural meshes: the chest and the loose gem it bursts out. Both
 * draw the one mesh from GemMesh, the chest as an enlarged ornament and the loose gem with a rigid
 * body and a collider. The chest builder sets up the child nodes first and then hands them to the
 * ChestController. It also looks up the gem's template by name, so that template has to be
 * registered before a chest is built.
 */
#include "content/Chest.h"

#include "content/Kit.h"
#include "content/Looks.h"
#include "fx/EffectProc.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ModelBuilder.h"
#include "platform/render/TextMesh.h"
#include "world/ChestController.h"

namespace content {
namespace {
using glm::vec3;
namespace c = looks::color;

constexpr glm::vec4 kGem{0.3f, 0.85f, 1.0f, 1};
constexpr glm::vec4 kGemDeep{0.15f, 0.55f, 0.95f, 1};

std::shared_ptr<engine::Mesh> GemMesh() {
    return looks::Cached("gem", [] {
        engine::ModelBuilder m;
        // A cut gem: a flat crown cone over a deeper pavilion cone.
        m.Add(engine::MeshBuilder::Cone(0.22f, 0.12f, 8, engine::Shading::Flat), vec3(0, 0, 0), vec3(0),
              vec3(1), kGem);
        // The half turn about x points this cone downwards. It shares the crown's radius of 0.22
        // and its 8 sides, so the two rims match; change them together.
        m.Add(engine::MeshBuilder::Cone(0.22f, 0.28f, 8, engine::Shading::Flat), vec3(0, 0, 0),
              vec3(180, 0, 0), vec3(1), kGemDeep);
        return m.Build(engine::Shading::Flat);
    });
}
}  // namespace

engine::GameObject* BuildFlyingDiamond(engine::Scene& s) {
    engine::GameObject* gem = s.CreateGameObject("Diamond");
    looks::Show(*gem, GemMesh());
    auto* body = gem->AddComponent<engine::Rigidbody>();
    body->mass(0.2f);
    body->drag(0.2f);
    body->angularDrag(0.5f);
    body->angularVelocity(vec3(0, 6, 0));
    auto* shape = gem->AddComponent<engine::SphereCollider>();
    // Smaller than the mesh radius of 0.22, so the gem's rim can sink about 0.04 into a surface
    // before the collider touches it.
    shape->radius(0.18f);
    shape->bounciness(0.4f);
    // SetUpLayers turns off contacts within this layer, so gems that burst out together don't
    // knock each other away.
    kit::SetLayer(*gem, kit::kLayerGear);
    // Its flight to the counter runs on it; made here, the gem keeps the shape of its template.
    gem->AddComponent<EffectProc>();
    return gem;
}

// The nodes below are placed relative to the root, with y = 0 at the chest's underside: the body
// is 0.7 high and centred at 0.35.
engine::GameObject* BuildTreasureChest(engine::Scene& s) {
    engine::GameObject* root = s.CreateGameObject("Chest");
    auto* chest = root->AddComponent<ChestController>();
    // Its burst's sounds run on it; made here, the chest keeps the shape of its template and
    // the clone pool takes it back.
    root->AddComponent<EffectProc>();
    looks::Show(*root, looks::Cached("chest.body", [] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::RoundedBox({1.2f, 0.7f, 0.8f}, 0.06f, 1), vec3(0, 0.35f, 0), vec3(0),
              vec3(1), c::kWood);
        // Turned 90 degrees about z, the cylinder lies along the chest's width. Its radius of 0.4
        // is half the box's depth of 0.8, so the upper half shows as a rounded lid.
        m.Add(engine::MeshBuilder::Cylinder(0.4f, 1.2f, 10, engine::Shading::Flat), vec3(0, 0.72f, 0),
              vec3(0, 0, 90), vec3(1), c::kOrange);
        // Slightly wider than the body (1.24 against 1.2) and centred on its front face at z =
        // -0.4, so the band stands out from the wood instead of sharing its surface.
        m.Add(engine::MeshBuilder::Box({1.24f, 0.1f, 0.1f}), vec3(0, 0.7f, -0.4f), vec3(0), vec3(1),
              c::kYellow);
        m.Add(engine::MeshBuilder::Box({0.22f, 0.26f, 0.06f}), vec3(0, 0.6f, -0.42f), vec3(0), vec3(1),
              c::kYellow);
        for (float x : {-0.5f, 0.5f})
            m.Add(engine::MeshBuilder::Box({0.08f, 0.72f, 0.84f}), vec3(x, 0.36f, 0), vec3(0), vec3(1),
                  c::kYellow);
        return m.Build(engine::Shading::Flat);
    }));
    auto* body = root->AddComponent<engine::BoxCollider>();
    // Centre 0.4 and height 0.8 make the box span y from 0 to 0.8, so the top of the rounded lid
    // rises above the collider.
    body->center(vec3(0, 0.4f, 0));
    body->size(vec3(1.2f, 0.8f, 0.8f));

    engine::GameObject* gem = kit::Node(s, "Diamond", &root->transform(), vec3(0, 1.45f, 0));
    looks::Show(*gem, GemMesh());
    gem->transform().localScale(vec3(1.6f));
    // The lid's highest point: cylinder centre 0.72 plus radius 0.4 gives 1.12. Move this node
    // along with the lid.
    engine::GameObject* hatRoot = kit::Node(s, "HatRoot", &root->transform(), vec3(0, 1.12f, 0));
    hatRoot->transform().localScale(vec3(2.2f));
    engine::GameObject* spawn = kit::Node(s, "SpawnPoint", &root->transform(), vec3(0, 1.0f, 0));
    engine::GameObject* label = kit::Node(s, "Label", &root->transform(), vec3(0, 2.2f, 0));
    auto* text = label->AddComponent<engine::TextMesh>();
    text->characterSize(0.5f);
    text->color({1, 1, 1, 1});
    text->outlineColor({0.1f, 0.3f, 0.6f, 1});
    text->billboard(true);
    text->anchor(engine::TextAnchor::MiddleCenter);
    text->alignment(engine::TextAlignment::Center);

    chest->m_diamond = gem;
    chest->m_hatRoot = hatRoot;
    chest->m_spawnPoint = spawn;
    chest->m_txtDiamonds = label;
    chest->m_diamondMoved = s.FindTemplate(kFlyingDiamondTemplate);
    return root;
}

}  // namespace content
