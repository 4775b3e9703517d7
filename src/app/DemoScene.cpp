/*
 * Builds the demo scene in code from generated meshes: light and fog, a rig that carries the rider
 * and the camera, and the roadside under one World object. BuildDemoScene is the entry point and
 * runs the Build functions in turn; they place most objects through one helper, so many objects
 * share a mesh and a material. Lighting and the rig come first because the user interface, built
 * last, is handed the sun and the rider's motion. Trees, rocks and clouds draw on a single number
 * sequence, which makes the order of those draws part of the layout.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/DemoMotion.h"
#include "app/DemoUi.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/render/WorldBend.h"

namespace liftoff {
namespace {
using engine::Material;
using engine::MeshBuilder;
using engine::ShaderKind;
using engine::Shading;

// Unpacks 0xRRGGBB into channels of 0..1 with alpha fixed at 1: 0xFF8C42 holds 255, 140 and 66 and
// gives about 1.0, 0.55 and 0.26.
glm::vec4 Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// A fixed sequence of pseudo-random numbers in 0..1, so the demo looks the same every time.
struct Scatter {
    // The state must start non-zero: shifting and xoring zero gives zero again, so each draw would
    // return 0.
    std::uint32_t s = 0x9E3779B9u;
    float Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The low 24 bits fit a float exactly, so the result can be 0 but stays below 1.
        return static_cast<float>(s & 0xffffff) / static_cast<float>(0x1000000);
    }
    // Maps one draw linearly onto a..b: a draw of 0.5 in Range(15, 60) gives 15 + 45 * 0.5 = 37.5.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// BuildRoadsideShapes makes one material per entry and wraps at the number of materials, so a
// colour can be added here alone.
const glm::vec4 kPalette[] = {Hex(0xFF5E5B), Hex(0xFFC93C), Hex(0x3EC1D3), Hex(0x9B5DE5),
                              Hex(0xFF8C42), Hex(0x00C48C), Hex(0xF15BB5), Hex(0x4D7CFE)};

// Position, rotation and scale are local to `parent`, so a child of Gate or Ramp is given in that
// object's space. Callers pass the same mesh and material for many objects; changing such a
// material later would show on all of them. The object is returned so that the caller can go on to
// switch off its shadows or add motion.
engine::GameObject* Place(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                          std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<Material> material,
                          const glm::vec3& pos, const glm::vec3& euler = glm::vec3(0),
                          const glm::vec3& scale = glm::vec3(1)) {
    auto* go = scene.CreateGameObject(name, parent);
    go->transform().localPosition(pos);
    go->transform().localEulerAngles(euler);
    go->transform().localScale(scale);
    go->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

// Parts are centred on their own origin, so each y offset is a middle height. For height 5.5 the
// trunk spans 0 to 2.2, the lower cone about 1.5 to 4.2 and the upper one about 3.1 to 5.4: they
// overlap without gaps and the tree stands on y = 0. Colours are given per part, so trees of
// different greens can share one untinted material.
std::shared_ptr<engine::Mesh> Tree(float height, const glm::vec4& leaves) {
    const glm::vec4 trunk = Hex(0x9C6B4E);
    const glm::vec4 dark = leaves * glm::vec4(0.82f, 0.86f, 0.82f, 1);
    return engine::ModelBuilder()
        .Add(MeshBuilder::Cylinder(0.22f, height * 0.4f, 7), {0, height * 0.2f, 0}, {}, {1, 1, 1}, trunk)
        .Add(MeshBuilder::Cone(1.3f, height * 0.5f, 8), {0, height * 0.52f, 0}, {0, 20, 0}, {1, 1, 1}, dark)
        .Add(MeshBuilder::Cone(1.0f, height * 0.42f, 8), {0, height * 0.78f, 0}, {}, {1, 1, 1}, leaves)
        .Build(Shading::Flat);
}

// A rider on a bike, facing +z, wheels on the ground at y = 0.
std::shared_ptr<engine::Mesh> Rider() {
    // Ring radius 0.42 plus tube radius 0.13 makes 0.55, the height of the wheel centres below, so
    // the tyres just touch the ground. Change one and the other has to follow.
    auto wheel = MeshBuilder::Torus(0.42f, 0.13f, 16, 6, Shading::Flat);
    auto hub = MeshBuilder::Cylinder(0.14f, 0.2f, 8, Shading::Flat);
    const glm::vec4 tyre = Hex(0x2B2D42), frame = Hex(0xFF3D6E), suit = Hex(0x3EC1D3), skin = Hex(0xFFD3B0);
    const glm::vec4 helmet = Hex(0xFFC93C), chrome = Hex(0xDDE3F0);
    return engine::ModelBuilder()
        .Add(wheel, {0, 0.55f, 0.75f}, {0, 0, 90}, {1, 1, 1}, tyre)
        .Add(wheel, {0, 0.55f, -0.75f}, {0, 0, 90}, {1, 1, 1}, tyre)
        .Add(hub, {0, 0.55f, 0.75f}, {0, 0, 90}, {1, 1, 1}, chrome)
        .Add(hub, {0, 0.55f, -0.75f}, {0, 0, 90}, {1, 1, 1}, chrome)
        .Add(MeshBuilder::RoundedBox({0.34f, 0.36f, 1.5f}, 0.12f, 2), {0, 0.95f, 0}, {-8, 0, 0}, {1, 1, 1},
             frame)
        .Add(MeshBuilder::RoundedBox({0.5f, 0.14f, 0.55f}, 0.06f, 1), {0, 1.2f, -0.25f}, {}, {1, 1, 1}, tyre)
        .Add(MeshBuilder::Cylinder(0.05f, 0.9f, 6), {0, 1.25f, 0.6f}, {-20, 0, 0}, {1, 1, 1}, chrome)
        .Add(MeshBuilder::Capsule(0.05f, 0.9f, 6, 1), {0, 1.7f, 0.75f}, {0, 0, 90}, {1, 1, 1}, tyre)
        .Add(MeshBuilder::RoundedBox({0.55f, 0.75f, 0.38f}, 0.14f, 2), {0, 1.75f, -0.1f}, {25, 0, 0},
             {1, 1, 1}, suit)
        .Add(MeshBuilder::Capsule(0.1f, 0.8f, 8, 2), {-0.3f, 1.75f, 0.3f}, {65, 0, 0}, {1, 1, 1}, suit)
        .Add(MeshBuilder::Capsule(0.1f, 0.8f, 8, 2), {0.3f, 1.75f, 0.3f}, {65, 0, 0}, {1, 1, 1}, suit)
        .Add(MeshBuilder::Capsule(0.12f, 0.9f, 8, 2), {-0.22f, 1.05f, 0.05f}, {-35, 0, 0}, {1, 1, 1}, tyre)
        .Add(MeshBuilder::Capsule(0.12f, 0.9f, 8, 2), {0.22f, 1.05f, 0.05f}, {-35, 0, 0}, {1, 1, 1}, tyre)
        .Add(MeshBuilder::Sphere(0.2f, 10, 8), {0, 2.2f, 0.12f}, {}, {1, 1, 1}, skin)
        .Add(MeshBuilder::Sphere(0.27f, 12, 8), {0, 2.3f, 0.08f}, {}, {1, 0.9f, 1.05f}, helmet)
        .Add(MeshBuilder::RoundedBox({0.42f, 0.62f, 0.26f}, 0.1f, 2), {0, 1.9f, -0.42f}, {20, 0, 0},
             {1, 1, 1}, Hex(0x9B5DE5))
        .Add(MeshBuilder::Cone(0.13f, 0.3f, 8, Shading::Flat), {-0.13f, 1.5f, -0.62f}, {180, 0, 0}, {1, 1, 1},
             chrome)
        .Add(MeshBuilder::Cone(0.13f, 0.3f, 8, Shading::Flat), {0.13f, 1.5f, -0.62f}, {180, 0, 0}, {1, 1, 1},
             chrome)
        .Build();
}

std::shared_ptr<engine::Mesh> Cloud() {
    // One unit puff is used four times and shaped by its scale; the two side puffs sit lower and
    // take the bluish shade.
    auto puff = MeshBuilder::Icosphere(1, 1, Shading::Flat);
    const glm::vec4 white(1), shade(0.93f, 0.96f, 1, 1);
    return engine::ModelBuilder()
        .Add(puff, {0, 0, 0}, {}, {2.6f, 2.0f, 2.2f}, white)
        .Add(puff, {2.4f, -0.4f, 0.3f}, {0, 30, 0}, {1.9f, 1.5f, 1.7f}, shade)
        .Add(puff, {-2.3f, -0.5f, -0.2f}, {0, 70, 0}, {1.7f, 1.3f, 1.6f}, shade)
        .Add(puff, {0.8f, 1.0f, 0.6f}, {0, 10, 0}, {1.5f, 1.4f, 1.4f}, white)
        .Build(Shading::Flat);
}

// Trilight ambient, fog towards the horizon colour, and a sun with soft shadows.
engine::Light* BuildLighting(engine::Scene& scene, const glm::vec4& horizon) {
    // These settings are static and do not belong to the scene object: they stay as set here until
    // something writes them again, as the Fog switch of DemoUi does.
    engine::RenderSettings::ambientMode = engine::AmbientMode::Trilight;
    engine::RenderSettings::ambientSkyColor = Hex(0x9EA6BE);
    engine::RenderSettings::ambientEquatorColor = Hex(0x868A9E);
    engine::RenderSettings::ambientGroundColor = Hex(0x6E6A78);
    engine::RenderSettings::fog = true;
    // BuildRig ends the sky gradient in the same colour, so distant ground fades into the sky
    // instead of stopping at a visible edge.
    engine::RenderSettings::fogColor = horizon;
    engine::RenderSettings::fogStartDistance = 45;
    // Fog is complete at 175, well before the camera's far plane at 260, so geometry has already
    // taken the fog colour where it gets clipped.
    engine::RenderSettings::fogEndDistance = 175;

    auto* sun = scene.CreateGameObject("Sun");
    sun->transform().eulerAngles({50, 60, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->color(Hex(0xFFF4E0));
    light->intensity(0.62f);
    light->shadows(engine::LightShadows::Soft);
    light->shadowStrength(0.75f);
    return light;
}

// The rig drives down the road with the rider on it and the camera behind; it keeps the bend
// pivot ahead of the rider, as the run does. Returns the rider's motion.
DemoMotion* BuildRig(engine::Scene& scene, const glm::vec4& horizon, const std::shared_ptr<Material>& lit) {
    // Created before the rig, because the drive below is handed a pointer to it.
    auto* bendGo = scene.CreateGameObject("WorldBend");
    auto* bend = bendGo->AddComponent<engine::WorldBend>();
    auto* rig = scene.CreateGameObject("Rig");
    rig->transform().position({-1.9f, 0, 2});  // the left lane; the ramp is on the right
    auto* drive = rig->AddComponent<DemoMotion>();
    drive->driveSpeed = 9;
    drive->driveLoop = 120;
    drive->bend = bend;
    drive->bendAhead = 25;
    drive->bendSize = -1.5f;

    auto* camGo = scene.CreateGameObject("Main Camera", &rig->transform());
    camGo->tag("MainCamera");
    // The rig stands at x = -1.9, so the local 1.9 puts the camera over the middle of the road at
    // x = 0. If the rig changes lane, this offset has to change with it.
    camGo->transform().localPosition({1.9f, 8.5f, -13});
    camGo->transform().localEulerAngles({20, 0, 0});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView(60);
    cam->farClipPlane(260);
    cam->nearClipPlane(0.3f);
    cam->backgroundMaterial(Material::Gradient(Hex(0x4FA8F5), horizon));

    // The motion sits on an empty parent with the mesh as its child, and the camera is a sibling.
    // Bobbing and hopping therefore move the bike without shaking the view.
    auto* rider = scene.CreateGameObject("Rider", &rig->transform());
    Place(scene, "Bike", &rider->transform(), Rider(), lit, {0, 0, 0});
    auto* riderMotion = rider->AddComponent<DemoMotion>();
    riderMotion->bobHeight = 0.05f;
    return riderMotion;
}

// Grass in mown stripes of two greens either side of the road (not under it: no pixel is shaded
// twice), the road with its centre dashes and red and white curbs.
void BuildGroundAndRoad(engine::Scene& scene, engine::Transform* world) {
    // Bands are 76 wide and centred at 42, so they run from 4 to 80 on each side and meet the 8
    // wide road at its edge. Lengthwise, 56 bands of 10 with the first centred at -75 cover -80 to
    // 480, the same stretch as the road's 560 centred at 200.
    auto band = MeshBuilder::Plane(76, 10, 8, 2);
    auto grassA = Material::Create(ShaderKind::Lit, Hex(0x7DD35C));
    auto grassB = Material::Create(ShaderKind::Lit, Hex(0x6FC552));
    for (int i = 0; i < 56; ++i) {
        for (float x : {-42.0f, 42.0f}) {
            auto* g = Place(scene, "Ground", world, band, i % 2 ? grassA : grassB,
                            {x, 0, -75 + static_cast<float>(i) * 10});
            g->GetComponent<engine::MeshRenderer>()->castShadows(false);
        }
    }
    auto* road = Place(scene, "Road", world, MeshBuilder::Plane(8, 560, 1, 112),
                       Material::Create(ShaderKind::Lit, Hex(0x565C7A)), {0, 0.02f, 200});
    road->GetComponent<engine::MeshRenderer>()->castShadows(false);

    // Dashes are 0.04 thick around y = 0.03, so their tops at 0.05 stand clear of the road at 0.02
    // and the two surfaces do not flicker through each other.
    auto dash = MeshBuilder::Box({0.35f, 0.04f, 2.2f});
    auto curb = MeshBuilder::Box({0.6f, 0.18f, 2.0f});
    auto white = Material::Create(ShaderKind::Lit, Hex(0xF4F6FF));
    auto red = Material::Create(ShaderKind::Lit, Hex(0xFF4F5E));
    for (int i = 0; i < 70; ++i) {
        const float z = -60 + static_cast<float>(i) * 8;
        Place(scene, "Dash", world, dash, white, {0, 0.03f, z})
            ->GetComponent<engine::MeshRenderer>()
            ->castShadows(false);
    }
    // Curbs are 0.6 wide around 4.3, from 4.0 to 4.6, so they border the road without covering it.
    // Pieces 2 long every 4 leave gaps of the same length, and the colour depends on the index
    // alone, which keeps both sides in step.
    for (int i = 0; i < 140; ++i) {
        const float z = -60 + static_cast<float>(i) * 4;
        for (float x : {-4.3f, 4.3f}) Place(scene, "Curb", world, curb, i % 2 ? white : red, {x, 0.09f, z});
    }
}

// Rows of shapes along both sides, taking turns through the kinds below.
void BuildRoadsideShapes(engine::Scene& scene, engine::Transform* world) {
    enum class Motion { None, Bob, StandAndTurn };
    struct ShapeKind {
        std::shared_ptr<engine::Mesh> mesh;
        float lift;  // height of its centre above the ground
        Motion motion;
    };
    // Lift is half the height for shapes that rest on the ground, such as 1.1 for the 2.2 box. The
    // standing torus reaches 1.1 + 0.42 = 1.52 from its centre, so 1.7 leaves it 0.18 clear. The
    // order of entries decides which side a shape appears on.
    const ShapeKind kinds[] = {
        {MeshBuilder::RoundedBox({2.2f, 2.2f, 2.2f}, 0.35f, 2), 1.1f, Motion::None},
        {MeshBuilder::Icosphere(1.3f, 1, Shading::Flat), 1.3f, Motion::Bob},
        {MeshBuilder::Cone(1.3f, 2.8f, 10, Shading::Flat), 1.4f, Motion::None},
        {MeshBuilder::Torus(1.1f, 0.42f, 16, 8, Shading::Flat), 1.7f, Motion::StandAndTurn},
        {MeshBuilder::Cylinder(1.0f, 2.4f, 10, Shading::Flat), 1.2f, Motion::None},
        {MeshBuilder::Sphere(1.2f, 14, 10), 1.2f, Motion::Bob},
    };
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    auto* props = scene.CreateGameObject("Shapes", world);
    std::vector<std::shared_ptr<Material>> colours;
    for (const auto& c : kPalette) colours.push_back(Material::Create(ShaderKind::Lit, c));
    int n = 0;
    for (int row = 0; row < 60; ++row) {
        const float z = -40 + static_cast<float>(row) * 6.5f;
        const float out = row % 2 ? 12.5f : 8.0f;
        for (float x : {-out, out}) {
            // A row uses two neighbouring entries: row 0 takes 0 and 1, row 1 takes 2 and 3, row 2
            // takes 4 and 5, then it repeats. As the count of kinds is even, the left side gets
            // entries 0, 2 and 4, which stand still, and the right side 1, 3 and 5, which move. An
            // odd count would make the kinds swap sides.
            const ShapeKind& kind = kinds[(row * 2 + (x > 0 ? 1 : 0)) % kKinds];
            // The yaw varies by row but stays under a quarter turn: row 3 gives 69 degrees, row 4
            // gives 92 % 90 = 2.
            auto* go = Place(scene, "Shape", &props->transform(), kind.mesh,
                             colours[static_cast<std::size_t>(n++ % colours.size())], {x, kind.lift, z},
                             {0, static_cast<float>(row * 23 % 90), 0});
            if (kind.motion == Motion::StandAndTurn) {
                // Replaces the yaw set by Place and tips the ring, which is built lying flat, onto
                // its edge.
                go->transform().localEulerAngles({90, 0, 0});
                go->AddComponent<DemoMotion>()->spin = {0, 0, 60};
            } else if (kind.motion == Motion::Bob) {
                go->AddComponent<DemoMotion>()->bobHeight = 0.35f;
            }
        }
    }
}

// Trees and rocks further out, scattered.
void BuildNature(engine::Scene& scene, engine::Transform* world, Scatter& rnd,
                 const std::shared_ptr<Material>& lit) {
    // Three meshes serve all 150 trees; position, yaw and scale tell them apart.
    std::vector<std::shared_ptr<engine::Mesh>> trees = {Tree(5.5f, Hex(0x3DBE5B)), Tree(7, Hex(0x2FAE6E)),
                                                        Tree(4.5f, Hex(0x7ACB3F))};
    auto rock = MeshBuilder::Icosphere(1, 0, Shading::Flat);
    auto rockMat = Material::Create(ShaderKind::Lit, Hex(0xB8B4C8));
    auto* nature = scene.CreateGameObject("Nature", world);
    for (int i = 0; i < 150; ++i) {
        // The side follows i % 2 and the mesh i % 3, a cycle of six, so each side gets all three
        // kinds of tree.
        const float side = i % 2 ? 1.0f : -1.0f;
        const glm::vec3 p(side * rnd.Range(15, 60), 0, rnd.Range(-50, 440));
        const float s = rnd.Range(0.8f, 1.35f);
        Place(scene, "Tree", &nature->transform(), trees[static_cast<std::size_t>(i % 3)], lit, p,
              {0, rnd.Range(0, 360), 0}, glm::vec3(s));
    }
    for (int i = 0; i < 40; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float s = rnd.Range(0.5f, 1.4f);
        // A centre at 0.3 of the size sinks the stone into the ground: before rotation, s = 1
        // reaches from 0.7 below to 1.3 above.
        Place(scene, "Rock", &nature->transform(), rock, rockMat,
              {side * rnd.Range(12, 40), s * 0.3f, rnd.Range(-40, 440)},
              {rnd.Range(0, 360), rnd.Range(0, 360), 0}, {s * 1.4f, s, s * 1.2f});
    }
}

// A ramp on the right lane with rails, coins in an arc off it, and lines of coins along the
// left lane in groups of six.
void BuildRampAndCoins(engine::Scene& scene, engine::Transform* world, const std::shared_ptr<Material>& lit) {
    // This object carries the position, so the ramp body and the coin arc move together and are
    // laid out from the ramp's middle at ground level.
    auto* ramp = scene.CreateGameObject("Ramp", world);
    ramp->transform().localPosition({2.0f, 0, 70});
    // The slope is 3.2 wide, so its sides are at 1.6. Rails 0.3 wide around 1.75 start exactly
    // there and end at 1.9, which the 3.8 bar across the top matches.
    auto rampMesh =
        engine::ModelBuilder()
            .Add(MeshBuilder::Wedge(3.2f, 2.6f, 9), {0, 1.3f, 0}, {}, {1, 1, 1}, Hex(0xFF8C42))
            .Add(MeshBuilder::Wedge(0.3f, 2.8f, 9.2f), {-1.75f, 1.4f, 0}, {}, {1, 1, 1}, Hex(0xFFFFFF))
            .Add(MeshBuilder::Wedge(0.3f, 2.8f, 9.2f), {1.75f, 1.4f, 0}, {}, {1, 1, 1}, Hex(0xFFFFFF))
            .Add(MeshBuilder::Box({3.8f, 0.3f, 0.6f}), {0, 2.75f, 4.3f}, {}, {1, 1, 1}, Hex(0xFFC93C))
            .Build();
    Place(scene, "RampBody", &ramp->transform(), rampMesh, lit, {0, 0, 0});
    // Two discs on one axis: the inner one is thicker, 0.24 against 0.18, so it stands out by 0.03
    // on both faces. The turn about x makes the faces look along the road.
    auto coin = engine::ModelBuilder()
                    .Add(MeshBuilder::Cylinder(0.7f, 0.18f, 18, Shading::Flat), {0, 0, 0}, {90, 0, 0},
                         {1, 1, 1}, Hex(0xFFD23F))
                    .Add(MeshBuilder::Cylinder(0.45f, 0.24f, 18, Shading::Flat), {0, 0, 0}, {90, 0, 0},
                         {1, 1, 1}, Hex(0xFFB000))
                    .Build();
    auto coinMat = Material::Create(ShaderKind::Lit);
    coinMat->EnableEmission(Hex(0x3A2A00));
    auto spinningCoin = [&](engine::Transform* parent, const glm::vec3& pos) {
        Place(scene, "Coin", parent, coin, coinMat, pos)->AddComponent<DemoMotion>()->spin = {0, 120, 0};
    };
    // Half a sine wave: the first and last coins hang at 4 and the middle one, with t = 0.5, at 4
    // + 5 = 9. Heights and distances are local to the ramp at z = 70, so the arc runs from 78 to
    // 104 along the road.
    for (int i = 0; i < 9; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        spinningCoin(&ramp->transform(), {0, 4.0f + 5.0f * std::sin(t * 3.14159f), 8 + t * 26});
    }
    // Steps 0 to 5 of every ten get a coin and 6 to 9 stay empty, so 40 steps give four groups.
    // Coins in a group are 3.5 apart, and each group starts 35 after the one before. x = -1.9 is
    // the rig's own lane.
    for (int i = 0; i < 40; ++i)
        if (i % 10 <= 5) spinningCoin(world, {-1.9f, 1.1f, 12 + static_cast<float>(i) * 3.5f});
}

// A gate with the title and a subtitle in 3D text.
void BuildGate(engine::Scene& scene, engine::Transform* world) {
    auto* gate = scene.CreateGameObject("Gate", world);
    gate->transform().localPosition({0, 0, 36});
    auto pillar = MeshBuilder::RoundedBox({0.9f, 8, 0.9f}, 0.2f, 2);
    auto gateMat = Material::Create(ShaderKind::Lit, Hex(0x4D7CFE));
    // The inner faces are at 6.2 - 0.45 = 5.75, outside the curbs that end at 4.6, so the road
    // passes freely between the pillars.
    Place(scene, "PillarL", &gate->transform(), pillar, gateMat, {-6.2f, 4, 0});
    Place(scene, "PillarR", &gate->transform(), pillar, gateMat, {6.2f, 4, 0});
    Place(scene, "Banner", &gate->transform(), MeshBuilder::RoundedBox({13.4f, 2.6f, 0.6f}, 0.25f, 2),
          gateMat, {0, 7.6f, 0});
    struct Line {
        const char* name;
        const char* text;
        glm::vec3 position;
        float size;
        glm::vec4 color;
        float outline;
    };
    // The banner is 0.6 deep, so its front face is at -0.3; the title at -0.34 floats just before
    // it, on the side the camera comes from. Further back it would sink into the banner. The
    // subtitle hangs under the banner, whose lower edge is at 6.3.
    const Line lines[] = {{"Title", "LIFTOFF", {0, 7.65f, -0.34f}, 2.0f, Hex(0xFFE45C), 0.07f},
                          {"Subtitle", "Поехали!", {0, 5.6f, -0.2f}, 1.1f, glm::vec4(1), 0.08f}};
    for (const Line& l : lines) {
        auto* go = scene.CreateGameObject(l.name, &gate->transform());
        go->transform().localPosition(l.position);
        auto* text = go->AddComponent<engine::TextMesh>(l.text);
        text->characterSize(l.size);
        text->color(l.color);
        text->outlineColor(Hex(0x1B2A6B));
        text->outlineWidth(l.outline);
    }
}

// Continues the sequence where BuildNature stopped, so one more draw there shifts every cloud.
void BuildClouds(engine::Scene& scene, engine::Transform* world, Scatter& rnd) {
    auto cloud = Cloud();
    auto cloudMat = Material::Create(ShaderKind::Lit);
    // A faint glow lifts the sides that the sun does not reach.
    cloudMat->EnableEmission(glm::vec4(0.12f, 0.12f, 0.14f, 1));
    auto* sky = scene.CreateGameObject("Clouds", world);
    for (int i = 0; i < 16; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        auto* c = Place(scene, "Cloud", &sky->transform(), cloud, cloudMat,
                        {side * rnd.Range(12, 55), rnd.Range(16, 30), rnd.Range(0, 420)},
                        {0, rnd.Range(0, 360), 0}, glm::vec3(rnd.Range(0.9f, 1.6f)));
        c->GetComponent<engine::MeshRenderer>()->castShadows(false);
        c->AddComponent<DemoMotion>()->bobHeight = 0.6f;
    }
}
}  // namespace

void BuildDemoScene(engine::Scene& scene) {
    // Held until the function returns, so all the objects below are created within it;
    // DemoUi::Build opens a scope of its own inside this one.
    engine::Scene::BuildScope scope(scene);
    const glm::vec4 horizon = Hex(0xD6EEFF);
    auto lit = Material::Create(ShaderKind::Lit);
    // Has to run before DemoUi::Build, which reads the fog flag and the sun's shadow mode to set
    // its switches.
    engine::Light* sun = BuildLighting(scene, horizon);
    DemoMotion* rider = BuildRig(scene, horizon, lit);

    // The rig, with the camera on it, is not a child of World: the rig drives while the world
    // stands still.
    engine::Transform* world = &scene.CreateGameObject("World")->transform();
    Scatter rnd;  // trees, rocks and clouds draw from one sequence, in this order
    BuildGroundAndRoad(scene, world);
    BuildRoadsideShapes(scene, world);
    BuildNature(scene, world, rnd, lit);
    BuildRampAndCoins(scene, world, lit);
    BuildGate(scene, world);
    BuildClouds(scene, world, rnd);

    DemoUi::Build(scene, rider, sun);
}

}  // namespace liftoff
