/*
 * Builds the ramp zone and the lip obstacle as small trees of game objects, measured in z from
 * each root's origin. RampY gives the height of the slope; the wood mesh, the invisible slab under
 * it and the launch stripes use the same start, length and height, so what is seen and what is
 * ridden stay together. The launch, ready and road zones are trigger boxes made by TriggerBox,
 * told apart by a tag or by a value stored in a component. Meshes are fetched through
 * looks::Cached under a string key, so a key has to name one look only.
 */
#include "content/RampZone.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/Kit.h"
#include "content/Looks.h"
#include "content/Tuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "run/RoadStateTrigger.h"
#include "run/StartZoneJumpFactor.h"

using engine::GameObject;
using glm::vec3;
namespace c = looks::color;

namespace content {
namespace {

constexpr float kRampWidth = 3.2f;
constexpr float kTriggerHeight = 5;

// The box stands on the object's own y = 0 and spans fromZ to toZ, so toZ must be the larger or
// the size turns negative. The default width is 3.2 + 2 = 5.2, one unit beyond each edge of the
// ramp.
engine::BoxCollider* TriggerBox(GameObject& go, float fromZ, float toZ, float height,
                                float width = kRampWidth + 2) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->isTrigger(true);
    box->center(vec3(0, height * 0.5f, (fromZ + toZ) * 0.5f));
    box->size(vec3(width, height, toZ - fromZ));
    return box;
}

// Height of the ramp surface at zone z.
float RampY(float z) {
    // t runs from 0 at the foot to 1 at the lip. Clamping keeps the height at 0 before the ramp
    // and at kRampHeight past it.
    const float t = (z - tuning::kRampStart) / tuning::kRampLength;
    return t <= 0 ? 0 : (t >= 1 ? tuning::kRampHeight : t * tuning::kRampHeight);
}

std::shared_ptr<engine::Mesh> RampLook() {
    return looks::Cached("ramp", [] {
        engine::ModelBuilder m;
        const float len = tuning::kRampLength, h = tuning::kRampHeight;
        m.Add(engine::MeshBuilder::Wedge(kRampWidth, h, len),
              vec3(0, h * 0.5f, tuning::kRampStart + len * 0.5f), vec3(0), vec3(1), c::kWood);
        // The rails are straight boxes tilted to the slope: a negative turn about x raises the +z
        // end. They keep the horizontal length len, so they end slightly short of the wedge's
        // corners.
        for (float x : {-kRampWidth * 0.5f, kRampWidth * 0.5f})
            m.Add(engine::MeshBuilder::Box({0.12f, 0.25f, len}),
                  vec3(x, h * 0.5f + 0.12f, tuning::kRampStart + len * 0.5f),
                  vec3(-glm::degrees(std::atan2(h, len)), 0, 0), vec3(1), c::kRed);
        return m.Build(engine::Shading::Flat);
    });
}

// A painted stripe on the ramp surface marking one launch zone.
std::shared_ptr<engine::Mesh> StripeLook(int index, float from, float to, const glm::vec4& color) {
    // The key holds the index alone, so one index must always come with the same range and colour.
    return looks::Cached("ramp.stripe." + std::to_string(index), [=] {
        const float slope = std::atan2(tuning::kRampHeight, tuning::kRampLength);
        // Dividing the horizontal span by the cosine gives the length along the slope, so the
        // tilted stripe covers exactly from..to in z.
        const float len = (to - from) / std::cos(slope);
        const float mid = (from + to) * 0.5f;
        engine::ModelBuilder m;
        // The box is 0.02 thick and centred 0.03 above the surface, which leaves a gap under it
        // and avoids flicker against the wood.
        m.Add(engine::MeshBuilder::Box({kRampWidth * 0.9f, 0.02f, len}), vec3(0, RampY(mid) + 0.03f, mid),
              vec3(-glm::degrees(slope), 0, 0), vec3(1), color);
        return m.Build(engine::Shading::Flat);
    });
}

}  // namespace

GameObject* BuildJumpZone(engine::Scene& s) {
    GameObject* zone = s.CreateGameObject("JumpZone");

    // The ramp: a slab the riding body rolls up, ground for a short landing. One convex box
    // gives one clean contact normal along the whole slope.
    GameObject* ramp = kit::Node(s, "Ramp", &zone->transform());
    ramp->tag("Ground");
    looks::Show(*ramp, RampLook());
    {
        const float slope = std::atan2(tuning::kRampHeight, tuning::kRampLength);
        const float lead = 0.4f;  // the slab starts under the road, so the wheels meet it at y = 0
        // The slab's length is measured along the slope and includes the lead that runs on below y
        // = 0.
        const float topLength = (tuning::kRampLength + lead) / std::cos(slope);
        const vec3 normal(0, std::cos(slope), -std::sin(slope));
        // Middle of the span from kRampStart - lead to the lip. It lies lead / 2 before the ramp's
        // own middle, so midTop is lowered by that distance times the slope's tangent.
        const float midZ = tuning::kRampStart + (tuning::kRampLength - lead) * 0.5f;
        const vec3 midTop(
            0, RampY(tuning::kRampStart + tuning::kRampLength * 0.5f) - lead * 0.5f * std::tan(slope), midZ);
        // The box is 1 thick and placed by its centre, so it is moved half a unit down along the
        // normal to bring its top face onto the slope.
        GameObject* slab = kit::Node(s, "Slab", &ramp->transform(), midTop - normal * 0.5f,
                                     glm::angleAxis(-slope, vec3(1, 0, 0)));
        slab->tag("Ground");
        auto* box = slab->AddComponent<engine::BoxCollider>();
        box->size(vec3(kRampWidth, 1, topLength));
        box->friction(0);
    }

    const glm::vec4 zoneColors[] = {c::kYellow, c::kGreen, c::kOrange};
    int i = 0;
    // The position in kLaunchZones gives the object's name, the stripe's cache key and its colour.
    // Reordering the table therefore recolours the zones, and a fourth entry would be yellow
    // again.
    for (const auto& lz : tuning::kLaunchZones) {
        GameObject* go = kit::Node(s, "LaunchZone" + std::to_string(i), &zone->transform());
        TriggerBox(*go, lz.from, lz.to, kTriggerHeight);
        go->AddComponent<StartZoneJumpFactor>()->m_jumpFactor = lz.factor;
        looks::Show(*go, StripeLook(i, lz.from, lz.to, zoneColors[i % 3]));
        ++i;
    }

    GameObject* ready = kit::Node(s, "ReadyZone", &zone->transform());
    ready->tag("ReadyZone");
    TriggerBox(*ready, tuning::kReadyZoneFrom, tuning::kReadyZoneTo, kTriggerHeight);

    // One row per road trigger: the state it announces, its z span and its height. The first
    // reaches one unit onto the ramp at full height.
    struct Road {
        int state;
        float from, to, height;
    };
    // Past the lip the triggers stay low, so a launched avatar flies over them.
    const Road roads[] = {
        {1, tuning::kRoadState1From, tuning::kRampStart + 1, kTriggerHeight},
        {2, tuning::kRoadState2From, tuning::kRoadState2From + 1.5f, 2.0f},
        {3, tuning::kRoadState3From, tuning::kRoadState3From + 2, 2.0f},
    };
    for (const auto& r : roads) {
        GameObject* go = kit::Node(s, "RoadTrigger" + std::to_string(r.state), &zone->transform());
        go->tag("RoadTrigger");
        // At 3.2 + 6 = 9.2 wide these reach 4.6 to each side, further than the launch zones' 2.6.
        TriggerBox(*go, r.from, r.to, r.height, kRampWidth + 6);
        go->AddComponent<RoadStateTrigger>()->m_roadState = r.state;
    }
    return zone;
}

// The root's origin belongs at the lip in z but at road level in y, because the heights here
// already include kRampHeight. The trigger reaches kTriggerHeight above the lip; the bar and its
// posts are looks without colliders.
GameObject* BuildObstacle(engine::Scene& s) {
    GameObject* obstacle = s.CreateGameObject("Obstacle");
    obstacle->tag("Obstacle");
    TriggerBox(*obstacle, 0, 0.6f, tuning::kRampHeight + kTriggerHeight);
    GameObject* bar = kit::Node(s, "Bar", &obstacle->transform(), vec3(0, tuning::kRampHeight + 1.4f, 0.3f));
    looks::Show(*bar, looks::Cached("obstacle.bar", [] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::Box({kRampWidth + 0.6f, 0.18f, 0.18f}), vec3(0), vec3(0), vec3(1),
              c::kRed);
        // The white bands are 0.01 thicker than the bar, so their faces lie outside the red ones
        // instead of in the same plane.
        for (float x : {-0.6f, 0.6f})
            m.Add(engine::MeshBuilder::Box({0.5f, 0.19f, 0.19f}), vec3(x, 0, 0), vec3(0), vec3(1), c::kWhite);
        // The posts stand at the bar's two ends, x = 1.6 + 0.3 = 1.9 on either side, and hang
        // mostly below it.
        for (float x : {-(kRampWidth * 0.5f + 0.3f), kRampWidth * 0.5f + 0.3f})
            m.Add(engine::MeshBuilder::Box({0.14f, 4.2f, 0.14f}), vec3(x, -1.6f, 0), vec3(0), vec3(1),
                  c::kMetal);
        return m.Build(engine::Shading::Flat);
    }));
    return obstacle;
}

}  // namespace content
