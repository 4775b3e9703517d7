/*
 * Builds the things a launched avatar can meet on the road, along with the effects, chest and
 * signs around them. A target has its colliders and controller on the root and its mesh on a child
 * named "Model"; the crash clip moves that child by name, so the colliders keep their shape while
 * the look collapses. Boxes and animators are handed to the controller through its lists, so they
 * have to exist before it is filled. The effects, chest and signs are simpler: a root with one
 * mesh, and at most one component of their own. Meshes come from looks::Cached, so clones of a
 * kind can share them.
 */
#include "content/Targets.h"

#include <string>
#include <vector>

#include "content/Kit.h"
#include "content/Looks.h"
#include "content/Tuning.h"
#include "fx/DustPuff.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "run/DynamicTargetController.h"
#include "run/SkateController.h"
#include "run/SkateTramplin.h"
#include "run/StaticObjectContoller.h"
#include "world/ChestController.h"

using engine::GameObject;
using glm::quat;
using glm::vec3;
namespace c = looks::color;

namespace content {
namespace {

// From this distance to the camera a target rider shows its far look (on a screen 1920 pixels
// tall; on a smaller one from nearer, at the same size in pixels).
constexpr float kRiderFarLook = 70;

// Centre and size are in the object's own space. The box is solid unless `trigger` is set, and it
// is returned so the caller can set its surface or list it in a controller.
engine::BoxCollider* Box(GameObject& go, vec3 center, vec3 size, bool trigger = false) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->center(center);
    box->size(size);
    box->isTrigger(trigger);
    return box;
}

// The "Idle" -> "Crash" animator of a collapsing target: the bool "isCrash" plays `crash` on
// the model.
engine::Animator* CrashAnimator(GameObject& go, const engine::AnimationClip::Track& crash, float length) {
    // The idle clip has no tracks, so it leaves the model as it was built. The one transition
    // leads from Idle to Crash; none leads back, so clearing "isCrash" doesn't raise the target
    // again. `length` should reach the last key of the track: 0.3 for Squash, 0.5 for TipOver.
    auto* anim = go.AddComponent<engine::Animator>();
    engine::AnimationClip idle;
    idle.name = "Idle";
    engine::AnimationClip fall;
    fall.name = "Crash";
    fall.length = length;
    fall.tracks.push_back(crash);
    anim->AddState("Idle", idle, true);
    anim->AddState("Crash", fall, false);
    anim->AddTransition(
        {"Idle", "Crash", {{engine::Animator::Condition::Kind::BoolIs, "isCrash", 1}}, false, 1});
    return anim;
}

// Flattens the model to 0.45 of its height at 0.12 s while widening it to 1.3, then lets it spring
// back to 0.6 and 1.15 at 0.3 s, where it ends. Each key repeats `base`, which must be the node's
// own local position or the model would jump when the clip starts.
engine::AnimationClip::Track Squash(const std::string& bone, vec3 base) {
    engine::AnimationClip::Track t;
    t.bone = bone;
    t.hasRotation = false;
    t.hasScale = true;
    t.keys = {{0, base, quat(1, 0, 0, 0), vec3(1)},
              {0.12f, base, quat(1, 0, 0, 0), vec3(1.3f, 0.45f, 1.3f)},
              {0.3f, base, quat(1, 0, 0, 0), vec3(1.15f, 0.6f, 1.15f)}};
    return t;
}

// Turns the model about z, the direction of the road, so it falls sideways around its origin at
// ground level. Positive degrees bring the top towards -x, negative towards +x. `base` must be the
// node's local position, as in Squash.
engine::AnimationClip::Track TipOver(const std::string& bone, vec3 base, float degrees) {
    engine::AnimationClip::Track t;
    t.bone = bone;
    t.keys = {{0, base, quat(1, 0, 0, 0), vec3(1)},
              {0.5f, base, glm::angleAxis(glm::radians(degrees), vec3(0, 0, 1)), vec3(1)}};
    return t;
}

// A trigger on the road around a target in which target riders swerve.
void ObstacleZone(engine::Scene& s, GameObject& parent, float from, float to) {
    // from and to are z offsets from the target and from is the smaller: -5 and 3 give a box 8
    // long centred at z = -1. The zone is a child object because it needs a tag of its own,
    // different from the target's.
    GameObject* zone = kit::Node(s, "ObstacleZone", &parent.transform());
    zone->tag("ObstacleZone");
    Box(*zone, vec3(0, 1, (from + to) * 0.5f), vec3(2.4f, 2, to - from), true);
}

// Takes the boxes that are on the object at this moment, solid and trigger alike, so call it after
// the last Box on the root. A box added later would stay unknown to the controller.
void Collapsible(StaticObjectContoller& ctrl, GameObject& go, engine::Animator* anim) {
    std::vector<engine::BoxCollider*> boxes;
    go.GetComponents(boxes);
    for (auto* b : boxes) ctrl.m_boxColliders.emplace_back(b);
    ctrl.m_animators.emplace_back(anim);
}

// The shapes are drawn to fit the collider sizes in BuildBouncer, which uses the same variant % 3;
// change both together. The bales, for instance, reach 1.15 + 0.35 = 1.5 in height and 2.4 in
// depth, just like their box.
std::shared_ptr<engine::Mesh> BouncerLook(int variant) {
    return looks::Cached("bouncer." + std::to_string(variant), [variant] {
        engine::ModelBuilder m;
        switch (variant % 3) {
            case 0:  // trampoline
                m.Add(engine::MeshBuilder::Cylinder(1.25f, 0.12f, 16, engine::Shading::Flat),
                      vec3(0, 0.55f, 0), vec3(0), vec3(1), c::kBlue);
                m.Add(engine::MeshBuilder::Torus(1.25f, 0.1f, 16, 6, engine::Shading::Flat),
                      vec3(0, 0.58f, 0), vec3(0), vec3(1), c::kRed);
                // Four legs at 45, 135, 225 and 315 degrees. They stand 1.1 from the centre,
                // inside the bed's radius of 1.25, and end within the bed's thickness so no gap
                // shows.
                for (int i = 0; i < 4; ++i) {
                    const float a = glm::radians(45.0f + 90.0f * i);
                    m.Add(engine::MeshBuilder::Box({0.1f, 0.55f, 0.1f}),
                          vec3(std::cos(a) * 1.1f, 0.27f, std::sin(a) * 1.1f), vec3(0), vec3(1), c::kMetal);
                }
                break;
            case 1:  // hay bales
                m.Add(engine::MeshBuilder::RoundedBox({2.2f, 0.8f, 1.2f}, 0.1f, 1, engine::Shading::Flat),
                      vec3(0, 0.4f, -0.6f), vec3(0), vec3(1), c::kYellow);
                m.Add(engine::MeshBuilder::RoundedBox({2.2f, 0.8f, 1.2f}, 0.1f, 1, engine::Shading::Flat),
                      vec3(0, 0.4f, 0.6f), vec3(0), vec3(1), c::kSand);
                // Turned by 90 degrees, the top bale lies along z across the seam between the
                // lower two. Its underside is at 1.15 - 0.35 = 0.8, exactly their top.
                m.Add(engine::MeshBuilder::RoundedBox({2.0f, 0.7f, 1.1f}, 0.1f, 1, engine::Shading::Flat),
                      vec3(0, 1.15f, 0), vec3(0, 90, 0), vec3(1), c::kYellow);
                break;
            default:  // tyre stack
                // The tyres are 0.56 thick but only 0.5 apart, so they sink into each other a
                // little and the stack shows no gaps. The 20 degree turns keep their flat facets
                // from lining up.
                for (int i = 0; i < 4; ++i)
                    m.Add(engine::MeshBuilder::Torus(0.7f, 0.28f, 14, 6, engine::Shading::Flat),
                          vec3(0, 0.28f + i * 0.5f, 0), vec3(0, i * 20.0f, 0), vec3(1),
                          i % 2 ? c::kDark : c::kPink);
                break;
        }
        return m.Build(engine::Shading::Flat);
    });
}

// `far`: the look seen from afar (kRiderFarLook metres and more), with fewer segments to its
// round parts: a third of the triangles, for a rider a few dozen pixels tall.
std::shared_ptr<engine::Mesh> RiderLook(int variant, bool far) {
    // The near and far looks have separate keys, so both meshes exist side by side. They place the
    // same parts at the same spots, which keeps the outline steady when one replaces the other; a
    // part moved here moves in both.
    return looks::Cached((far ? "rider.far." : "rider.") + std::to_string(variant), [variant, far] {
        const glm::vec4 shirts[] = {c::kGreen, c::kPurple, c::kTeal};
        const glm::vec4 frames[] = {c::kBlue, c::kYellow, c::kPink};
        const glm::vec4 shirt = shirts[variant % 3], frame = frames[variant % 3];
        engine::ModelBuilder m;
        // The ring is turned by 90 degrees about z so that it stands upright with its axle along
        // x.
        for (float z : {-0.55f, 0.55f})
            m.Add(engine::MeshBuilder::Torus(0.3f, 0.05f, far ? 8 : 12, far ? 3 : 5, engine::Shading::Flat),
                  vec3(0, 0.33f, z), vec3(0, 0, 90), vec3(1), c::kDark);
        m.Add(engine::MeshBuilder::Box({0.07f, 0.07f, 1.0f}), vec3(0, 0.62f, 0), vec3(-6, 0, 0), vec3(1),
              frame);
        m.Add(engine::MeshBuilder::Box({0.07f, 0.6f, 0.07f}), vec3(0, 0.6f, 0.45f), vec3(18, 0, 0), vec3(1),
              frame);
        m.Add(far ? engine::MeshBuilder::Box({0.36f, 0.5f, 0.24f})
                  : engine::MeshBuilder::RoundedBox({0.36f, 0.5f, 0.24f}, 0.05f, 1),
              vec3(0, 1.25f, -0.1f), vec3(20, 0, 0), vec3(1), shirt);
        m.Add(engine::MeshBuilder::Icosphere(0.13f, far ? 0 : 1), vec3(0, 1.66f, 0.02f), vec3(0), vec3(1),
              c::kSkin);
        // The helmet is a sphere slightly larger than the head, flattened to three quarters of its
        // height and raised by 0.04, so the face stays visible below it. It takes the frame's
        // colour.
        m.Add(engine::MeshBuilder::Sphere(0.145f, far ? 6 : 8, far ? 4 : 5, engine::Shading::Flat),
              vec3(0, 1.7f, 0.0f), vec3(0), vec3(1, 0.75f, 1.05f), frame);
        // Each pass adds one leg and one arm. The arms sit 1.8 times as far out, at 0.12 * 1.8 =
        // 0.216, just outside the torso's half width of 0.18.
        for (float x : {-0.12f, 0.12f}) {
            m.Add(engine::MeshBuilder::Capsule(0.07f, 0.5f, far ? 4 : 6, far ? 1 : 2, engine::Shading::Flat),
                  vec3(x, 0.85f, 0.05f), vec3(70, 0, 0), vec3(1), c::kDark);
            m.Add(engine::MeshBuilder::Capsule(0.05f, 0.45f, far ? 4 : 6, far ? 1 : 2, engine::Shading::Flat),
                  vec3(x * 1.8f, 1.3f, 0.2f), vec3(60, 0, 0), vec3(1), shirt);
        }
        return m.Build(engine::Shading::Flat);
    });
}

}  // namespace

// The root carries a solid, bouncy box and a trigger at 80 percent of its size around the same
// centre. The trigger therefore lies inside the solid: for the bales it runs from 0.15 to 1.35 in
// height, within 0 to 1.5. Both boxes are added before Collapsible gathers them.
GameObject* BuildBouncer(engine::Scene& s, int variant) {
    GameObject* root = s.CreateGameObject("Bouncer" + std::to_string(variant));
    root->tag("Jumper");
    // One collider per shape, in the order of BouncerLook's cases. The centre is put at half the
    // height so that each stands on the road.
    const vec3 sizes[] = {{2.5f, 0.65f, 2.5f}, {2.2f, 1.5f, 2.4f}, {2.0f, 2.0f, 2.0f}};
    const vec3 size = sizes[variant % 3];
    auto* solid = Box(*root, vec3(0, size.y * 0.5f, 0), size);
    solid->bounciness(tuning::kBounciness);
    Box(*root, vec3(0, size.y * 0.5f, 0), size * 0.8f, true);
    GameObject* model = kit::Node(s, "Model", &root->transform());
    looks::Show(*model, BouncerLook(variant));
    auto* ctrl = root->AddComponent<StaticObjectContoller>();
    // "Model" must match the name of the child node above, because the track finds what it moves
    // by that name.
    Collapsible(*ctrl, *root, CrashAnimator(*root, Squash("Model", vec3(0)), 0.3f));
    ObstacleZone(s, *root, -5, 3);
    return root;
}

// Carries the same "Jumper" tag as a bouncer, so the tag alone can't tell the two apart. It
// differs in having a solid box with no bounciness set and no trigger on the root. Odd variants
// are dark, even ones red.
GameObject* BuildDeathWall(engine::Scene& s, int variant) {
    GameObject* root = s.CreateGameObject("DeathWall" + std::to_string(variant));
    root->tag("Jumper");
    auto* solid = Box(*root, vec3(0, 1.6f, 0), vec3(4, 3.2f, 0.6f));
    solid->friction(1);
    GameObject* model = kit::Node(s, "Model", &root->transform());
    looks::Show(*model, looks::Cached("deathwall." + std::to_string(variant % 2), [variant] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::Box({4, 3.2f, 0.6f}), vec3(0, 1.6f, 0), vec3(0), vec3(1),
              variant % 2 ? c::kDark : c::kRed);
        // Five spikes from x = -1.6 to 1.6, on the wall's -z side. The turn of -90 degrees about x
        // swings a cone's upward axis to -z, against the direction of the ride.
        for (int i = 0; i < 5; ++i)
            m.Add(engine::MeshBuilder::Cone(0.22f, 0.6f, 6, engine::Shading::Flat),
                  vec3(-1.6f + 0.8f * i, 1.8f, -0.55f), vec3(-90, 0, 0), vec3(1), c::kMetal);
        // The stripe is a little wider and deeper than the wall, 4.1 by 0.62 against 4 by 0.6, so
        // its faces stand clear of the wall's.
        m.Add(engine::MeshBuilder::Box({4.1f, 0.3f, 0.62f}), vec3(0, 2.8f, 0), vec3(0), vec3(1), c::kYellow);
        return m.Build(engine::Shading::Flat);
    }));
    auto* ctrl = root->AddComponent<StaticObjectContoller>();
    // With 0 degrees both keys of the track are the same, so the wall stays upright through its
    // Crash clip. The controller still gets an animator with the same states as a bouncer's.
    Collapsible(*ctrl, *root, CrashAnimator(*root, TipOver("Model", vec3(0), 0), 0.5f));
    ObstacleZone(s, *root, -5, 2);
    return root;
}

// The root holds the two skate components and a trigger, while the solid kicker is a child tagged
// "Ground". The trigger spans z from -3 to 3 and the kicker from -2.5 to 2.5, so a rider enters
// the trigger half a unit before the slope begins.
GameObject* BuildSkateRamp(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("SkateRamp");
    auto* tramplin = root->AddComponent<SkateTramplin>();
    auto* skate = root->AddComponent<SkateController>();
    Box(*root, vec3(0, 1, 0), vec3(3, 2, 6), true);
    skate->m_root = root;

    constexpr float kLen = 5, kHeight = 2.2f, kWidth = 3;
    // The kicker's origin is its low front edge on the ground. The bounce clip scales around that
    // point, so the ramp stretches upwards and its base stays on the road.
    GameObject* kicker = kit::Node(s, "Kicker", &root->transform(), vec3(0, 0, -kLen * 0.5f));
    kicker->tag("Ground");
    {
        const float w = kWidth * 0.5f;
        // Vertices 0 and 1 are the low edge, 2 and 3 the lip, 4 and 5 the ground below the lip.
        // The height and length match the wedge drawn below, so the visible slope is the one that
        // is ridden.
        std::vector<vec3> v = {{-w, 0, 0},         {w, 0, 0},     {-w, kHeight, kLen},
                               {w, kHeight, kLen}, {-w, 0, kLen}, {w, 0, kLen}};
        // Two triangles for the slope, one for each side and two for the back; the underside is
        // left open. They are wound counter-clockwise seen from outside, so 0, 2, 1 gives a normal
        // pointing up and back towards the rider. Keep that order when changing the shape.
        std::vector<unsigned> idx = {0, 2, 1, 1, 2, 3, 0, 4, 2, 1, 3, 5, 4, 5, 2, 2, 5, 3};
        kicker->AddComponent<engine::MeshCollider>()->SetMesh(std::move(v), std::move(idx));
        looks::Show(*kicker, looks::Cached("skate.kicker", [=] {
            engine::ModelBuilder m;
            m.Add(engine::MeshBuilder::Wedge(kWidth, kHeight, kLen), vec3(0, kHeight * 0.5f, kLen * 0.5f),
                  vec3(0), vec3(1), c::kTeal);
            m.Add(engine::MeshBuilder::Box({kWidth + 0.1f, 0.12f, 0.3f}), vec3(0, kHeight, kLen - 0.1f),
                  vec3(0), vec3(1), c::kYellow);
            return m.Build(engine::Shading::Flat);
        }));
    }
    auto* anim = kicker->AddComponent<engine::Animator>();
    {
        engine::AnimationClip idle;
        idle.name = "Idle";
        engine::AnimationClip bounce;
        bounce.name = "Skate";
        bounce.length = 0.4f;
        engine::AnimationClip::Track t;
        t.bone = "";
        t.hasRotation = false;
        t.hasScale = true;
        // Stretches the height by 1.2 at 0.2 s and returns to normal at 0.4 s, so the lip rises
        // from 2.2 to 2.64 and comes back. Each key repeats the kicker's offset of -2.5 in z,
        // without which the ramp would shift while it bounces.
        t.keys = {{0, vec3(0, 0, -kLen * 0.5f), quat(1, 0, 0, 0), vec3(1)},
                  {0.2f, vec3(0, 0, -kLen * 0.5f), quat(1, 0, 0, 0), vec3(1, 1.2f, 1)},
                  {0.4f, vec3(0, 0, -kLen * 0.5f), quat(1, 0, 0, 0), vec3(1)}};
        bounce.tracks.push_back(t);
        anim->AddState("Idle", idle, true);
        // No transition joins these two states, so "Skate" has to be started by code holding the
        // animator, which is why it is handed to the controller below.
        anim->AddState("Skate", bounce, false);
    }
    skate->m_skateAnimatior = anim;

    // Shows the volume of the root's trigger, with the same 3 by 2 by 6 size and the same centre.
    // If the trigger changes, this box must follow.
    GameObject* devBox = kit::Node(s, "DevBox", &root->transform(), vec3(0, 1, 0));
    looks::Show(*devBox,
                looks::Cached("skate.devbox",
                              [] {
                                  return engine::MeshBuilder::Box({3, 2, 6});
                              }),
                c::kPink);
    // The renderer is fetched after Show and used without a check, so the order matters. It starts
    // switched off, and the controller keeps the pointer to it.
    auto* boxMesh = devBox->GetComponent<engine::MeshRenderer>();
    boxMesh->enabled(false);
    skate->m_boxMesh = boxMesh;

    GameObject* confetti = kit::Node(s, "Confetti", &root->transform(), vec3(0, kHeight + 1, 0));
    looks::Show(*confetti, looks::Cached("skate.confetti", [] {
        engine::ModelBuilder m;
        const glm::vec4 colors[] = {c::kRed, c::kYellow, c::kBlue, c::kGreen, c::kPink};
        // The sines and cosines of the piece number scatter the pieces without a random generator,
        // so the cloud looks the same each time it is built.
        for (int i = 0; i < 10; ++i)
            m.Add(engine::MeshBuilder::Box({0.15f, 0.15f, 0.02f}),
                  vec3(std::sin(i * 2.1f) * 1.2f, std::cos(i * 1.3f) * 0.6f, std::sin(i * 0.7f)),
                  vec3(i * 30.0f, i * 40.0f, 0), vec3(1), colors[i % 5]);
        return m.Build(engine::Shading::Flat);
    }));
    tramplin->m_confetti = confetti;
    ObstacleZone(s, *root, -8, 4);
    return root;
}

// Variants alternate in behaviour: even ones take the front detour and fall towards +x, odd ones
// don't and fall towards -x. Colours repeat every three variants instead, so six variants pass
// before a rider repeats in full.
GameObject* BuildTargetRider(engine::Scene& s, int variant) {
    GameObject* root = s.CreateGameObject("TargetRider" + std::to_string(variant));
    root->tag("Bike");
    auto* rb = root->AddComponent<engine::Rigidbody>();
    // A kinematic body isn't pushed by forces or contacts, so the rider moves only as code moves
    // it. The mass doesn't change that while the body stays kinematic.
    rb->isKinematic(true);
    rb->useGravity(false);
    rb->mass(60);
    auto* ctrl = root->AddComponent<DynamicTargetController>();
    ctrl->_bikeSpeed = tuning::kRiderSpeed;
    ctrl->m_isFrontDetour = variant % 2 == 0;
    // The solid box goes into the list first, the trigger second. The trigger is wider and longer,
    // 1.0 by 2.2 against 0.6 by 1.7, so something coming from the side or along the road reaches
    // it before the solid one. Collapsible can't be used here because it fills the other
    // controller type.
    ctrl->m_boxColliders.emplace_back(Box(*root, vec3(0, 0.85f, 0), vec3(0.6f, 1.7f, 1.7f)));
    ctrl->m_boxColliders.emplace_back(Box(*root, vec3(0, 1.05f, 0), vec3(1.0f, 1.8f, 2.2f), true));
    GameObject* model = kit::Node(s, "Model", &root->transform());
    looks::Show(*model, RiderLook(variant, false));
    if (auto* look = model->GetComponent<engine::MeshRenderer>())
        look->farMesh(RiderLook(variant, true), kRiderFarLook);
    ctrl->m_Amimators.emplace_back(
        CrashAnimator(*root, TipOver("Model", vec3(0), variant % 2 ? 80.0f : -80.0f), 0.5f));
    return root;
}

GameObject* BuildDust(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("DropSmoke");
    looks::Show(*root, looks::Cached("fx.dust", [] {
        engine::ModelBuilder m;
        // Three blobs with radii of 0.07, 0.10 and 0.13, each set a little further along x and z,
        // so together they look like one uneven puff.
        for (int i = 0; i < 3; ++i)
            m.Add(engine::MeshBuilder::Icosphere(0.07f + 0.03f * i, 0),
                  vec3(0.08f * (i - 1), 0.06f, 0.05f * i), vec3(0), vec3(1),
                  glm::vec4(0.93f, 0.88f, 0.8f, 1));
        return m.Build(engine::Shading::Flat);
    }));
    // A puff sits on the ground it rose from: its shadow would hide under it, and a landing
    // raises dozens at once, each a caster the shadow map would draw.
    root->GetComponent<engine::MeshRenderer>()->castShadows(false);
    // A puff: grows quickly, then shrinks away before the clone is removed.
    root->AddComponent<DustPuff>();
    return root;
}

// A flat ring with six posts around it at 60 degree steps. The posts all lean by the same 30
// degrees about z rather than outwards. No component is added here to end the effect, so whoever
// clones it has to remove it.
GameObject* BuildSplash(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("Splash");
    looks::Show(*root, looks::Cached("fx.splash", [] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::Torus(0.9f, 0.12f, 14, 5, engine::Shading::Flat), vec3(0, 0.1f, 0),
              vec3(0), vec3(1), c::kYellow);
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(60.0f * i);
            m.Add(engine::MeshBuilder::Box({0.12f, 0.5f, 0.12f}), vec3(std::cos(a), 0.4f, std::sin(a)),
                  vec3(0, 0, 30), vec3(1), c::kWhite);
        }
        return m.Build(engine::Shading::Flat);
    }));
    return root;
}

GameObject* BuildConfetti(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("Confetti");
    looks::Show(*root, looks::Cached("fx.confetti", [] {
        engine::ModelBuilder m;
        const glm::vec4 colors[] = {c::kRed, c::kYellow, c::kBlue, c::kGreen, c::kPink, c::kPurple};
        // The three sines run at different rates, so the pieces spread through a volume instead of
        // lining up: x and z stay within 2.5 of the centre and y between 0 and 3. The six colours
        // repeat in turn.
        for (int i = 0; i < 40; ++i)
            m.Add(
                engine::MeshBuilder::Box({0.18f, 0.18f, 0.02f}),
                vec3(std::sin(i * 2.3f) * 2.5f, 1.5f + std::cos(i * 1.7f) * 1.5f, std::sin(i * 0.9f) * 2.5f),
                vec3(i * 37.0f, i * 53.0f, i * 11.0f), vec3(1), colors[i % 6]);
        return m.Build(engine::Shading::Flat);
    }));
    return root;
}

GameObject* BuildChest(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("Chest");
    root->AddComponent<ChestController>();
    looks::Show(*root, looks::Cached("chest", [] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::RoundedBox({1.2f, 0.7f, 0.8f}, 0.06f, 1), vec3(0, 0.35f, 0), vec3(0),
              vec3(1), c::kWood);
        // The lid is a cylinder laid along x. Its radius of 0.4 is half the box's depth and its
        // centre is just above the box's top at 0.7, so the upper half shows as a rounded lid and
        // the rest is hidden inside.
        m.Add(engine::MeshBuilder::Cylinder(0.4f, 1.2f, 10, engine::Shading::Flat), vec3(0, 0.72f, 0),
              vec3(0, 0, 90), vec3(1, 1, 1), c::kOrange);
        m.Add(engine::MeshBuilder::Box({1.24f, 0.1f, 0.1f}), vec3(0, 0.7f, 0.4f), vec3(0), vec3(1),
              c::kYellow);
        m.Add(engine::MeshBuilder::Box({0.2f, 0.25f, 0.06f}), vec3(0, 0.6f, 0.42f), vec3(0), vec3(1),
              c::kYellow);
        return m.Build(engine::Shading::Flat);
    }));
    return root;
}

GameObject* BuildFlySign(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("FlySign");
    // The offset to the left of the road is set on the root itself. Code that places the sign must
    // keep this x, since writing a whole new position would put the post in the middle of the
    // road.
    root->transform().localPosition(vec3(-3.2f, 0, 0));
    looks::Show(*root, looks::Cached("sign.fly", [] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::Box({0.12f, 3.0f, 0.12f}), vec3(0, 1.5f, 0), vec3(0), vec3(1), c::kMetal);
        m.Add(engine::MeshBuilder::Box({1.6f, 0.8f, 0.08f}), vec3(0, 3.1f, 0), vec3(0), vec3(1), c::kWhite);
        m.Add(engine::MeshBuilder::Box({1.7f, 0.1f, 0.1f}), vec3(0, 2.7f, 0), vec3(0), vec3(1), c::kBlue);
        return m.Build(engine::Shading::Flat);
    }));
    return root;
}

GameObject* BuildRecordSign(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("RecordSign");
    // Stands to the right of the road, opposite the fly sign, and the same care with x applies
    // when it is placed.
    root->transform().localPosition(vec3(3.2f, 0, 0));
    looks::Show(*root, looks::Cached("sign.record", [] {
        engine::ModelBuilder m;
        m.Add(engine::MeshBuilder::Box({0.12f, 4.0f, 0.12f}), vec3(0, 2.0f, 0), vec3(0), vec3(1), c::kMetal);
        // The flag is 1.2 wide and centred 0.6 to the left, so it starts at the post and points
        // towards the road.
        m.Add(engine::MeshBuilder::Box({1.2f, 0.7f, 0.05f}), vec3(-0.6f, 3.6f, 0), vec3(0), vec3(1), c::kRed);
        // The line's -3.2 cancels the root's offset, so it is centred on the road and crosses it
        // from x = -4 to 4. Change both numbers together.
        m.Add(engine::MeshBuilder::Box({8.0f, 0.06f, 0.3f}), vec3(-3.2f, 0.02f, 0), vec3(0), vec3(1),
              c::kRed);
        return m.Build(engine::Shading::Flat);
    }));
    return root;
}

}  // namespace content
