#include "content/MapSegments.h"

#include <cstdint>
#include <string>

#include "content/Kit.h"
#include "content/Looks.h"
#include "content/Tuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

using engine::GameObject;
using glm::vec3;
using glm::vec4;
namespace c = looks::color;

namespace content {
namespace {

constexpr float kRoadWidth = 6;

// A small fixed sequence, so the scenery is the same whatever the game's random seed.
struct Scatter {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

enum class Theme { Town, Fields, Desert, Coast };

void Tree(engine::ModelBuilder& m, vec3 p, float h) {
    m.Add(engine::MeshBuilder::Cylinder(0.18f, h * 0.45f, 6, engine::Shading::Flat),
          p + vec3(0, h * 0.22f, 0), vec3(0), vec3(1), c::kTrunk);
    m.Add(engine::MeshBuilder::Cone(h * 0.3f, h * 0.7f, 7, engine::Shading::Flat), p + vec3(0, h * 0.7f, 0),
          vec3(0), vec3(1), c::kLeaf);
}

void House(engine::ModelBuilder& m, vec3 p, float w, float h, const vec4& wall) {
    m.Add(engine::MeshBuilder::Box({w, h, w * 0.9f}), p + vec3(0, h * 0.5f, 0), vec3(0), vec3(1), wall);
    m.Add(engine::MeshBuilder::Cone(w * 0.8f, h * 0.5f, 4, engine::Shading::Flat), p + vec3(0, h * 1.25f, 0),
          vec3(0, 45, 0), vec3(1), c::kRed);
    m.Add(engine::MeshBuilder::Box({w * 0.25f, h * 0.45f, 0.05f}), p + vec3(0, h * 0.22f, -w * 0.46f),
          vec3(0), vec3(1), c::kWood);
}

void Cactus(engine::ModelBuilder& m, vec3 p, float h) {
    m.Add(engine::MeshBuilder::Capsule(0.22f, h, 6, 2, engine::Shading::Flat), p + vec3(0, h * 0.5f, 0),
          vec3(0), vec3(1), c::kGreen);
    m.Add(engine::MeshBuilder::Capsule(0.14f, h * 0.4f, 6, 2, engine::Shading::Flat),
          p + vec3(0.35f, h * 0.55f, 0), vec3(0, 0, -30), vec3(1), c::kGreen);
}

void Rock(engine::ModelBuilder& m, vec3 p, float r) {
    m.Add(engine::MeshBuilder::Icosphere(r, 0), p + vec3(0, r * 0.4f, 0), vec3(p.x * 7, p.z * 3, 0),
          vec3(1, 0.7f, 1), vec4(0.6f, 0.55f, 0.5f, 1));
}

void Palm(engine::ModelBuilder& m, vec3 p, float h) {
    m.Add(engine::MeshBuilder::Cylinder(0.15f, h, 6, engine::Shading::Flat), p + vec3(0, h * 0.5f, 0),
          vec3(0, 0, 6), vec3(1), c::kTrunk);
    for (int i = 0; i < 5; ++i)
        m.Add(engine::MeshBuilder::Box({0.3f, 0.05f, 1.8f}), p + vec3(0.1f, h, 0), vec3(25, i * 72.0f, 0),
              vec3(1), c::kLeaf);
}

// The flat part of a segment: ground, road and its markings. It receives shadows but casts
// none (nothing lies below it), which keeps the biggest mesh of the view out of the shadow map.
// The ground is two strips beside the road rather than one plane under it: every road pixel
// would otherwise be shaded twice, first as ground, then as road (a quarter of the view's
// pixels in a ride). The strips meet the road's edges under the edge lines, which cover the
// seam.
std::shared_ptr<engine::Mesh> FlatLook(const std::string& key, Theme theme, float length) {
    return looks::Cached(key, [=] {
        engine::ModelBuilder m;
        const vec4 ground = theme == Theme::Desert
                                ? c::kSand
                                : (theme == Theme::Coast ? vec4(0.55f, 0.82f, 0.4f, 1) : c::kGrass);
        const float strip = (tuning::kMapWidth - kRoadWidth) * 0.5f;
        for (float side : {-1.0f, 1.0f})
            m.Add(engine::MeshBuilder::Plane(strip, length, 1, 8),
                  vec3(side * (kRoadWidth + strip) * 0.5f, 0, length * 0.5f), vec3(0), vec3(1), ground);
        m.Add(engine::MeshBuilder::Plane(kRoadWidth, length, 1, 8), vec3(0, 0.01f, length * 0.5f), vec3(0),
              vec3(1), c::kRoad);
        for (float z = 2; z < length; z += 8)
            m.Add(engine::MeshBuilder::Plane(0.2f, 3, 1, 1), vec3(0, 0.02f, z), vec3(0), vec3(1), c::kWhite);
        // The edge lines have the road's rows: the world's bend moves every vertex down, so a
        // longer row would sag below the road's between its ends and sink under it near the camera.
        for (float x : {-kRoadWidth * 0.5f, kRoadWidth * 0.5f})
            m.Add(engine::MeshBuilder::Plane(0.25f, length, 1, 8), vec3(x, 0.02f, length * 0.5f), vec3(0),
                  vec3(1), c::kYellow);
        return m.Build(engine::Shading::Flat);
    });
}

// What stands on a segment: houses, trees, rocks, roadside posts; these cast shadows.
std::shared_ptr<engine::Mesh> PropsLook(const std::string& key, Theme theme, float length,
                                        std::uint32_t seed) {
    return looks::Cached(key, [=] {
        engine::ModelBuilder m;
        Scatter rnd{seed};
        for (float z = 5; z < length; z += rnd.Range(7, 16)) {
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * rnd.Range(6, 30);
                const vec3 p(x, 0, z + rnd.Range(-3, 3));
                const float pick = rnd.Next();
                switch (theme) {
                    case Theme::Town:
                        if (pick < 0.45f)
                            House(m, p + vec3(side * 6, 0, 0), rnd.Range(3, 5), rnd.Range(2.5f, 5),
                                  pick < 0.2f ? c::kWhite : (pick < 0.33f ? c::kYellow : c::kTeal));
                        else
                            Tree(m, p, rnd.Range(3, 6));
                        break;
                    case Theme::Fields:
                        if (pick < 0.6f)
                            Tree(m, p, rnd.Range(3, 7));
                        else
                            m.Add(engine::MeshBuilder::Cylinder(0.8f, 1.2f, 10, engine::Shading::Flat),
                                  p + vec3(0, 0.8f, 0), vec3(0, 0, 90), vec3(1), c::kYellow);
                        break;
                    case Theme::Desert:
                        if (pick < 0.6f)
                            Cactus(m, p, rnd.Range(1.5f, 3.5f));
                        else
                            Rock(m, p, rnd.Range(0.8f, 2.5f));
                        break;
                    case Theme::Coast:
                        if (pick < 0.7f)
                            Palm(m, p, rnd.Range(4, 7));
                        else
                            Rock(m, p, rnd.Range(0.6f, 1.6f));
                        break;
                }
            }
        }
        for (float z = 50; z < length; z += 50)
            for (float x : {-kRoadWidth * 0.5f - 0.6f, kRoadWidth * 0.5f + 0.6f})
                m.Add(engine::MeshBuilder::Box({0.15f, 1.0f, 0.15f}), vec3(x, 0.5f, z), vec3(0), vec3(1),
                      c::kWhite);
        return m.Build(engine::Shading::Flat);
    });
}

GameObject* Segment(engine::Scene& s, const std::string& name, Theme theme, float length,
                    std::uint32_t seed) {
    GameObject* root = s.CreateGameObject(name);
    GameObject* ground = kit::Node(s, "Ground", &root->transform());
    ground->tag("Ground");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->center(vec3(0, -tuning::kGroundDepth * 0.5f, length * 0.5f));
    box->size(vec3(tuning::kMapWidth, tuning::kGroundDepth, length + 0.5f));
    box->friction(0.4f);
    // The edges of the playfield: a ragdoll bounces back instead of leaving the map.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* wall = kit::Node(s, side < 0 ? "WallLeft" : "WallRight", &root->transform());
        auto* w = wall->AddComponent<engine::BoxCollider>();
        w->center(vec3(side * (tuning::kMapWidth + tuning::kWallThickness) * 0.5f, tuning::kWallHeight * 0.5f,
                       length * 0.5f));
        w->size(vec3(tuning::kWallThickness, tuning::kWallHeight, length + 0.5f));
        w->friction(0.4f);
    }
    GameObject* scenery = kit::Node(s, "Scenery", &root->transform());
    looks::Show(*scenery, FlatLook("map." + name, theme, length));
    if (auto* flat = scenery->GetComponent<engine::MeshRenderer>()) flat->castShadows(false);
    GameObject* props = kit::Node(s, "Props", &scenery->transform());
    looks::Show(*props, PropsLook("map.props." + name, theme, length, seed));
    return root;
}

}  // namespace

GameObject* BuildSegment(engine::Scene& s, int index) {
    const Theme themes[] = {Theme::Town, Theme::Fields, Theme::Desert};
    return Segment(s, "Segment" + std::to_string(index), themes[index % 3],
                   tuning::kSegmentLengths[index % 3], 101u + 7919u * static_cast<std::uint32_t>(index));
}

GameObject* BuildFinalSegment(engine::Scene& s) {
    return Segment(s, "FinalSegment", Theme::Coast, tuning::kFinalSegmentLength, 4242u);
}

}  // namespace content
