/*
 * Builds the world objects of a run from procedural meshes: the board of the current flight, the
 * record flag with its finish line, and the circle on the ground. Both sign builders create a
 * root, attach the component that runs the sign, then hang meshes and texts under the root and
 * store them in the component's fields. The circle's component gets no such references. Meshes are
 * requested through looks::Cached under a string key, so each shape needs a key of its own, while
 * the translucent materials are requested anew for each part.
 */
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "content/Looks.h"
#include "content/layouts/RunDisplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelBuilder.h"
#include "platform/render/TextMesh.h"
#include "profile/Stats.h"
#include "ui/Localization.h"
#include "world/CurrentFlyDistance.h"
#include "world/DownCircle.h"
#include "world/GameUI.h"
#include "world/MaxFlyDistance.h"

using engine::GameObject;
using engine::MeshBuilder;
using engine::ModelBuilder;
using glm::vec3;
using glm::vec4;
namespace c = looks::color;

namespace {

// Also half the length of the finish line: 2 * 3.6 = 7.2 units, centred on the root, so its right
// end meets the flag's pole.
constexpr float kRoadSide = 3.6f;  // the record flag stands beside the road
// The current-flight board rides at the road's edge a little ahead of the avatar, where the
// camera behind the avatar sees it.
constexpr glm::vec3 kBoardAt{-2.8f, 0, 10};

// Unlit, so the colour shows at full strength whatever the lighting; the transparent blend mode is
// what makes the colour's alpha count, such as 0.3 for the curtain.
std::shared_ptr<engine::Material> Glowing(const vec4& color) {
    auto m = engine::Material::Create(engine::ShaderKind::Unlit, color);
    m->blendMode = engine::BlendMode::Transparent;
    return m;
}

// `pos` is local to `parent`. The component is returned rather than its object, so a sign can keep
// it and change the text later.
engine::TextMesh* WorldText(engine::Scene& s, const std::string& name, engine::Transform* parent,
                            const vec3& pos, const std::string& text, float size, const vec4& color) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->transform().localPosition(pos);
    auto* t = go->AddComponent<engine::TextMesh>(text);
    t->characterSize(size);
    t->color(color);
    t->outlineColor(vec4(0.08f, 0.08f, 0.15f, 1));
    t->outlineWidth(0.08f);
    return t;
}

}  // namespace

GameObject* BuildCurrentFlySign(engine::Scene& s) {
    engine::Scene::BuildScope scope(s);
    GameObject* root = s.CreateGameObject("CurrentFlySign");
    auto* sign = root->AddComponent<CurrentFlyDistance>();

    GameObject* board = s.CreateGameObject("Board", &root->transform());
    board->transform().localPosition(kBoardAt);
    looks::Show(*board, looks::Cached("sign.current", [] {
        ModelBuilder m;
        // The post reaches from the ground to 2.6 and the panel from 2.4 to 3.6, so they overlap
        // and no gap shows.
        m.Add(MeshBuilder::Box({0.14f, 2.6f, 0.14f}), vec3(0, 1.3f, 0), vec3(0), vec3(1), c::kMetal);
        m.Add(MeshBuilder::RoundedBox({2.7f, 1.2f, 0.12f}, 0.12f), vec3(0, 3.0f, 0), vec3(0), vec3(1),
              c::kDark);
        // The blue face is 0.2 smaller than the dark panel in width and height, which leaves a 0.1
        // border, and 0.02 deeper, so it stands out 0.01 on each side instead of flickering
        // against the panel.
        m.Add(MeshBuilder::RoundedBox({2.5f, 1.0f, 0.14f}, 0.1f), vec3(0, 3.0f, 0), vec3(0), vec3(1),
              c::kBlue);
        return m.Build(engine::Shading::Flat);
    }));
    sign->m_image = board;
    // On the board's face towards the camera.
    sign->m_distance =
        WorldText(s, "Distance", &root->transform(), kBoardAt + vec3(0, 3.0f, -0.1f), "", 0.8f, c::kWhite);

    // The text is a sibling of the board, not its child, so each has to be switched on and off by
    // itself.
    board->SetActive(false);
    sign->m_distance->gameObject().SetActive(false);
    return root;
}

GameObject* BuildMaxFlySign(engine::Scene& s) {
    engine::Scene::BuildScope scope(s);
    GameObject* root = s.CreateGameObject("RecordSign");
    auto* sign = root->AddComponent<MaxFlyDistance>();

    GameObject* flag = s.CreateGameObject("Flag", &root->transform());
    flag->transform().localPosition(vec3(kRoadSide, 0, 0));
    looks::Show(*flag, looks::Cached("sign.record.flag", [] {
        ModelBuilder m;
        m.Add(MeshBuilder::Cylinder(0.08f, 4.4f, 10), vec3(0, 2.2f, 0), vec3(0), vec3(1), c::kMetal);
        m.Add(MeshBuilder::Sphere(0.14f, 10, 8), vec3(0, 4.45f, 0), vec3(0), vec3(1), c::kYellow);
        // The cloth hangs from the pole towards the road, its centre 1.2 to the left; both labels
        // use the same offset and sit just in front of its face.
        m.Add(MeshBuilder::Box({2.3f, 1.25f, 0.06f}), vec3(-1.2f, 3.65f, 0), vec3(0), vec3(1), c::kRed);
        return m.Build(engine::Shading::Flat);
    }));
    sign->m_image = flag;

    const float record = Stats::MaxFlyDistance();
    sign->m_meshText = WorldText(s, "Best", &root->transform(), vec3(kRoadSide - 1.2f, 3.85f, -0.08f),
                                 Localization::Tr("BEST"), 0.55f, c::kWhite);
    // Without a record the number stays blank, while the word above it is still shown.
    sign->m_distance = WorldText(s, "Record", &root->transform(), vec3(kRoadSide - 1.2f, 3.35f, -0.08f),
                                 record > 0 ? GameUI::DistanceText(record) : "", 0.5f, c::kYellow);

    // The finish line across the road with a curtain of light; it goes out once passed.
    GameObject* glow = s.CreateGameObject("Glow", &root->transform());
    {
        GameObject* line = s.CreateGameObject("Line", &glow->transform());
        // At this height the 0.04 thick line spans 0.01 to 0.05, just clear of the ground plane.
        line->transform().localPosition(vec3(0, 0.03f, 0));
        line->AddComponent<engine::MeshRenderer>(
            looks::Cached("sign.record.line",
                          [] {
                              return MeshBuilder::Box({2 * kRoadSide, 0.04f, 0.5f});
                          }),
            Glowing(vec4(1, 0.86f, 0.2f, 0.95f)));
        GameObject* curtain = s.CreateGameObject("Curtain", &glow->transform());
        // Half the curtain's height of 2.8, so its lower edge rests at ground level.
        curtain->transform().localPosition(vec3(0, 1.4f, 0));
        curtain->AddComponent<engine::MeshRenderer>(
            looks::Cached("sign.record.curtain", [] { return MeshBuilder::Quad(2 * kRoadSide, 2.8f); }),
            Glowing(vec4(1, 0.92f, 0.3f, 0.3f)));
    }
    // Line and curtain share this parent, so switching off one object puts out both.
    sign->m_glow = glow;
    return root;
}

// With a null parent the circle is created without one, as BuildRunDisplay does.
GameObject* BuildGroundCircle(engine::Scene& s, engine::Transform* parent) {
    engine::Scene::BuildScope scope(s);
    GameObject* root = s.CreateGameObject("DownCircle", parent);
    // The circle lies in the object's xy plane; turned flat onto the ground. Its z scale is
    // kept at 0, so the mesh is unlit (no normals needed).
    root->transform().localRotation(glm::angleAxis(glm::radians(90.0f), vec3(1, 0, 0)));
    root->AddComponent<DownCircle>();
    // At zero scale neither disc nor ring can be seen until the root is scaled up.
    root->transform().localScale(vec3(0));
    GameObject* disc = s.CreateGameObject("Disc", &root->transform());
    disc->AddComponent<engine::MeshRenderer>(looks::Cached("down.circle.disc",
                                                           [] {
                                                               ModelBuilder m;
                                                               // The cylinder's axis is y, as with the flag pole;
                                                               // the quarter turn about x brings its flat face into
                                                               // the root's xy plane, and the root's own turn then
                                                               // lays it on the ground.
                                                               m.Add(MeshBuilder::Cylinder(2.0f, 0.02f, 32),
                                                                     vec3(0), vec3(90, 0, 0));
                                                               return m.Build();
                                                           }),
                                             Glowing(vec4(0.05f, 0.05f, 0.12f, 0.35f)));
    GameObject* ring = s.CreateGameObject("Ring", &root->transform());
    ring->AddComponent<engine::MeshRenderer>(looks::Cached("down.circle.ring",
                                                           [] {
                                                               ModelBuilder m;
                                                               // Same radius as the disc, so the ring runs along
                                                               // its edge.
                                                               m.Add(MeshBuilder::Torus(2.0f, 0.09f, 40, 6),
                                                                     vec3(0), vec3(90, 0, 0));
                                                               return m.Build();
                                                           }),
                                             Glowing(vec4(1, 1, 1, 0.8f)));
    return root;
}
