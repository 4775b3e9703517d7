/*
 * Assembles the player's avatar as a tree of scene objects: a riding body on two contact spheres,
 * a bike, a ragdoll rider, a jetpack and a parachute. BuildAvatar creates the parts in order of
 * dependence, because joints need the bodies they connect to and the visible skeletons copy the
 * places of finished bones. The ragdoll comes from a table of rows, the animations from small
 * clips written as keys. Skins are drawn on the copied skeletons and made later, through callbacks
 * stored in SkinChange. Along the way the parts that gameplay needs are handed to PlayerController
 * and SkinChange, and layers are assigned at the end.
 */
#include "content/AvatarTemplate.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "content/AvatarRig.h"
#include "content/Kit.h"
#include "content/Looks.h"
#include "content/Skins.h"
#include "content/Tuning.h"
#include "cosmetics/SkinChange.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "run/CollosionController.h"
#include "run/GroundTrigger.h"
#include "run/JetapackFxController.h"
#include "run/PlayerController.h"

using engine::GameObject;
using engine::Rigidbody;
using glm::quat;
using glm::vec3;
namespace c = looks::color;

namespace content {
namespace {

using rig::kPose;
using rig::kWheelBase;
using rig::kWheelRadius;

// Reflects a point in the plane x = 0. BuildBone applies it to both ends of a bone, so the left
// limb also gets the mirrored direction and keeps the right one's length.
vec3 Mirror(vec3 p) {
    return {-p.x, p.y, p.z};
}

// Angular limits of a ragdoll joint (degrees): x swings between low and high, y and z by ±lim.
struct JointLimits {
    float lowX, highX, limY, limZ;
};

enum class BoneShape { Box, Sphere, Capsule };

// One bone of the rider's ragdoll: a body with its collider and the joint to its parent bone,
// and the slot of the skeleton record the skins are drawn on. A row marked `pair` is built
// twice, as ".L" (mirrored to -x) and ".R".
struct BoneRow {
    // Also the key under which BuildAvatar finds parents and the clips find their bones, with ".L"
    // or ".R" added for pairs. A renamed row has to be renamed in the track lists and the lookups
    // too.
    const char* name;
    const char* parent;  // row name (with the same side for pairs); nullptr = the character
    bool pair;
    vec3 from, to;    // joint and tip in avatar space (m), right side for pairs
    // Must be false where `from` equals `to`, as for the pelvis and the head, since a zero vector
    // gives no direction to align to.
    bool alongBone;   // +y of the bone points from `from` to `to`; else it keeps the avatar's axes
    BoneShape shape;  // collider
    vec3 size;        // box: edges (m; y = 0 means the bone's length); sphere, capsule: radius in x
    vec3 center;      // collider centre in bone space (m); capsules sit along the bone
    float mass;       // kg
    // Needs a parent row as well: the pelvis has neither and is the free root of the ragdoll.
    bool joint;       // a limited joint to the parent's body
    JointLimits limits;
    // slotLeft is read just for the ".L" side, so the 0 in single rows is a filler and does not
    // mean kHips.
    int slot, slotLeft;  // rig::CharBone of the bone (right side and single rows), of the left one
};

// Parents come before their children.
// clang-format off
const BoneRow kBones[] = {
    // name       parent      pair   from             to               along  shape              size (m)                   centre (m)                mass (kg)              joint  limits (deg)      slots
    {"Pelvis",   nullptr,    false, kPose.pelvis,    kPose.pelvis,    false, BoneShape::Box,     vec3(0.32f, 0.22f, 0.24f), vec3(0),                 tuning::kPelvisMass,   false, {},                rig::kHips, 0},
    {"Spine",    "Pelvis",   false, kPose.spineBase, kPose.spineTop,  true,  BoneShape::Box,     vec3(0.36f, 0, 0.22f),     vec3(0),                 tuning::kSpineMass,    true,  {-30, 30, 20, 20}, rig::kSpine, 0},
    {"Head",     "Spine",    false, kPose.neck,      kPose.neck,      false, BoneShape::Sphere,  vec3(0.13f, 0, 0),         vec3(0, 0.15f, 0.02f),   tuning::kHeadMass,     true,  {-40, 40, 45, 30}, rig::kHead, 0},
    {"UpperArm", "Spine",    true,  kPose.shoulder,  kPose.elbow,     true,  BoneShape::Capsule, vec3(0.055f, 0, 0),        vec3(0),                 tuning::kUpperArmMass, true,  {-90, 90, 60, 60}, rig::kUpperArmR, rig::kUpperArmL},
    {"LowerArm", "UpperArm", true,  kPose.elbow,     kPose.hand,      true,  BoneShape::Capsule, vec3(0.045f, 0, 0),        vec3(0),                 tuning::kLowerArmMass, true,  {-80, 80, 10, 10}, rig::kForeArmR, rig::kForeArmL},
    {"UpperLeg", "Pelvis",   true,  kPose.hip,       kPose.knee,      true,  BoneShape::Capsule, vec3(0.075f, 0, 0),        vec3(0),                 tuning::kUpperLegMass, true,  {-80, 80, 30, 30}, rig::kUpperLegR, rig::kUpperLegL},
    {"LowerLeg", "UpperLeg", true,  kPose.knee,      kPose.foot,      true,  BoneShape::Capsule, vec3(0.06f, 0, 0),         vec3(0),                 tuning::kLowerLegMass, true,  {-80, 80, 5, 5},   rig::kLowerLegR, rig::kLowerLegL},
};
// clang-format on

Rigidbody* Body(GameObject& go, float mass) {
    // The rider's bones share these drag values and differ in mass. The bike, the jetpack and the
    // canopy set up their bodies themselves.
    auto* rb = go.AddComponent<Rigidbody>();
    rb->mass(mass);
    rb->drag(tuning::kLimbDrag);
    rb->angularDrag(tuning::kLimbAngularDrag);
    return rb;
}

// Hinges a bone at its own origin, which is the row's `from` point, so the limb turns about its
// anatomical joint. The x axis takes separate low and high limits, y and z one symmetric value
// each. The three motions are set to Limited so that these limits apply.
void Joint(GameObject& go, Rigidbody* parent, const JointLimits& limits) {
    auto* j = go.AddComponent<engine::ConfigurableJoint>();
    j->connectedBody(parent);
    j->anchor(vec3(0));
    j->lowAngularXLimit(limits.lowX);
    j->highAngularXLimit(limits.highX);
    j->angularYLimit(limits.limY);
    j->angularZLimit(limits.limZ);
    j->angularXMotion(engine::ConfigurableJointMotion::Limited);
    j->angularYMotion(engine::ConfigurableJointMotion::Limited);
    j->angularZMotion(engine::ConfigurableJointMotion::Limited);
}

// One bone of a row on one side ("" for single rows): body, collider, joint, look.
GameObject* BuildBone(engine::Scene& s, const BoneRow& row, const std::string& side,
                      engine::Transform* parent, Rigidbody* parentBody) {
    // Only the left side is mirrored; ".R" and the empty side of single rows use the row's points
    // as written.
    const bool left = side == ".L";
    const vec3 from = left ? Mirror(row.from) : row.from;
    const vec3 to = left ? Mirror(row.to) : row.to;
    // Zero for the pelvis and the head, whose shapes therefore take their full size from the row.
    const float len = glm::length(to - from);
    // NodeAt is given a place in avatar space even though the bones are nested, while kit::Node
    // elsewhere in this code takes an offset in the parent's space. Mixing up the two would shift
    // a part by its parent's position.
    GameObject* go = kit::NodeAt(s, row.name + side, parent, from,
                                 row.alongBone ? kit::AlongY(to - from) : quat(1, 0, 0, 0));
    go->tag("Player");
    Body(*go, row.mass);
    switch (row.shape) {
        case BoneShape::Box: {
            auto* box = go->AddComponent<engine::BoxCollider>();
            // A zero height stands for the bone's length. The spine uses it: from (0, 1.08, -0.2)
            // to (0, 1.5, -0.04) is about 0.449 m, so its box is 0.36 x 0.449 x 0.22 with the
            // centre 0.225 m up the bone. The row's own centre is ignored in that case.
            const bool byLength = row.size.y == 0;
            box->size(byLength ? vec3(row.size.x, len, row.size.z) : row.size);
            box->center(byLength ? vec3(0, len * 0.5f, 0) : row.center);
            break;
        }
        case BoneShape::Sphere: {
            auto* sphere = go->AddComponent<engine::SphereCollider>();
            sphere->radius(row.size.x);
            sphere->center(row.center);
            break;
        }
        case BoneShape::Capsule: {
            auto* cap = go->AddComponent<engine::CapsuleCollider>();
            cap->radius(row.size.x);
            // The radius is added to the bone length. An upper arm of about 0.320 m with radius
            // 0.055 gets a height of 0.375 and its centre at 0.160, halfway between the joints.
            // The row's centre is not read for capsules.
            cap->height(len + row.size.x);
            cap->center(vec3(0, len * 0.5f, 0));
            break;
        }
    }
    go->AddComponent<CollosionController>();
    // The pelvis fails both tests and stays unjointed.
    if (row.joint && parentBody) Joint(*go, parentBody, row.limits);
    return go;
}

// Builds a track of pitches, in degrees, relative to the bone's rest rotation, so a pitch of 0 is
// the riding pose. Turning positions off keeps the clip from writing the keys' unset positions to
// the bone.
engine::AnimationClip::Track RotationTrack(const std::string& bone, const quat& rest,
                                           const std::vector<std::pair<float, float>>& timesAndPitch) {
    engine::AnimationClip::Track t;
    t.bone = bone;
    t.hasPosition = false;
    for (auto [time, pitch] : timesAndPitch) {
        engine::AnimationClip::Key k;
        k.time = time;
        // With the rest rotation on the left, the pitch turns about the bone's own x axis. The
        // other order would turn it about the parent's x axis, which bends a slanted limb in the
        // wrong direction.
        k.rotation = rest * glm::angleAxis(glm::radians(pitch), vec3(1, 0, 0));
        t.keys.push_back(k);
    }
    return t;
}

// Reads rest rotations from the live skeleton by name, so it has to run after every bone it names
// has been built and before anything moves them. FindDeep's result is used at once, without a
// test.
void CharacterAnimator(engine::Animator& anim, GameObject& character) {
    auto rest = [&](const char* bone) { return character.transform().FindDeep(bone)->localRotation(); };
    using Clip = engine::AnimationClip;
    Clip idle;
    idle.name = "Idle";
    idle.length = 1;
    // The first and last keys agree, so the clip can repeat without a jump: the spine leans 3
    // degrees back and forth once a second.
    idle.tracks.push_back(RotationTrack("Spine", rest("Spine"), {{0, 0}, {0.5f, -3}, {1, 0}}));

    Clip start;  // the first push on the pedals
    start.name = "StartBike";
    start.length = 0.4f;
    // These tracks end exactly where the ride clip begins: spine at 4 degrees, left thigh at -18,
    // right thigh at 12. Change the end values here and the first keys there together, or the
    // rider jerks at the handover.
    start.tracks.push_back(RotationTrack("Spine", rest("Spine"), {{0, 0}, {0.2f, 8}, {0.4f, 4}}));
    start.tracks.push_back(RotationTrack("UpperLeg.L", rest("UpperLeg.L"), {{0, 0}, {0.4f, -18}}));
    start.tracks.push_back(RotationTrack("UpperLeg.R", rest("UpperLeg.R"), {{0, 0}, {0.4f, 12}}));

    Clip ride;  // pedalling
    ride.name = "StartBike2";
    // One pedal stroke cycle in half a second. The legs run half a cycle apart: at 0.25 s the left
    // thigh reaches 12 while the right one reaches -18, the reverse of time 0. Each track ends on
    // its first value so the loop closes.
    ride.length = 0.5f;
    ride.tracks.push_back(RotationTrack("Spine", rest("Spine"), {{0, 4}, {0.25f, 7}, {0.5f, 4}}));
    ride.tracks.push_back(
        RotationTrack("UpperLeg.L", rest("UpperLeg.L"), {{0, -18}, {0.25f, 12}, {0.5f, -18}}));
    ride.tracks.push_back(
        RotationTrack("UpperLeg.R", rest("UpperLeg.R"), {{0, 12}, {0.25f, -18}, {0.5f, 12}}));
    ride.tracks.push_back(
        RotationTrack("LowerLeg.L", rest("LowerLeg.L"), {{0, 10}, {0.25f, -10}, {0.5f, 10}}));
    ride.tracks.push_back(
        RotationTrack("LowerLeg.R", rest("LowerLeg.R"), {{0, -10}, {0.25f, 10}, {0.5f, -10}}));

    Clip crash;  // thrown over the handlebar
    crash.name = "Crash";
    crash.length = 0.6f;
    // The tracks end away from their starting values, with the spine at 45 degrees and the arms at
    // -110, so this clip is a one-way motion and not a cycle.
    crash.tracks.push_back(RotationTrack("Spine", rest("Spine"), {{0, 0}, {0.6f, 45}}));
    crash.tracks.push_back(RotationTrack("UpperArm.L", rest("UpperArm.L"), {{0, 0}, {0.6f, -110}}));
    crash.tracks.push_back(RotationTrack("UpperArm.R", rest("UpperArm.R"), {{0, 0}, {0.6f, -110}}));
    crash.tracks.push_back(RotationTrack("Head", rest("Head"), {{0, 0}, {0.6f, -25}}));

    // The last argument is true for the two clips whose ends match and false for the start and the
    // crash, which finish in another pose.
    anim.AddState("Idle", idle, true);
    anim.AddState("StartBike", start, false);
    anim.AddState("StartBike2", ride, true);
    anim.AddState("Crash", crash, false);
    anim.SetDefaultState("Idle");
    using Cond = engine::Animator::Condition;
    // The integer JumpState drives the rider: 2 leaves Idle for the start clip, -1 leads to Crash
    // and 3 back to Idle. The step from StartBike to StartBike2 has no condition on it. The bike's
    // animator uses the same name with 2 and 3, and has no entry for -1.
    anim.AddTransition({"Idle", "StartBike", {Cond{Cond::Kind::IntEquals, "JumpState", 2}}, false, 1});
    anim.AddTransition({"StartBike", "StartBike2", {}, true, 1});
    anim.AddTransition({"", "Crash", {Cond{Cond::Kind::IntEquals, "JumpState", -1}}, false, 1});
    anim.AddTransition({"", "Idle", {Cond{Cond::Kind::IntEquals, "JumpState", 3}}, false, 1});
}

void BikeAnimator(engine::Animator& anim) {
    using Clip = engine::AnimationClip;
    // Makes a track for one full turn about x in three steps. The keys fall at 0, 0.15, 0.30 and
    // 0.45 s with 0, 120, 240 and 360 degrees. Steps below 180 degrees keep the turning direction
    // unambiguous; with just 0 and 360 both keys would be the same orientation and the part would
    // stand still.
    auto spin = [](const char* bone, vec3 at) {
        Clip::Track t;
        t.bone = bone;
        for (int i = 0; i <= 3; ++i) {
            Clip::Key k;
            k.time = i * 0.15f;
            // Unlike RotationTrack, this track does not turn positions off, so each key repeats
            // the part's rest place in bike space.
            k.position = at;
            k.rotation = glm::angleAxis(glm::radians(120.0f * i), vec3(1, 0, 0));
            t.keys.push_back(k);
        }
        return t;
    };
    // Has no tracks, so it turns nothing.
    Clip idle;
    idle.name = "Idle";
    Clip ride;
    ride.name = "Ride";
    // Equals the time of the last key, 3 x 0.15 s, so the loop restarts just as the turn is
    // complete.
    ride.length = 0.45f;
    // The positions here must match where BuildAvatar places the wheels and pedals; otherwise
    // these parts would shift when the ride clip starts.
    ride.tracks.push_back(spin("RearWheel", vec3(0, kWheelRadius, -kWheelBase)));
    ride.tracks.push_back(spin("FrontWheel", vec3(0, kWheelRadius, kWheelBase)));
    ride.tracks.push_back(spin("Pedals", rig::kPedalsAt));  // the cranks turn with the wheels
    anim.AddState("Idle", idle, true);
    anim.AddState("Ride", ride, true);
    anim.SetDefaultState("Idle");
    using Cond = engine::Animator::Condition;
    anim.AddTransition({"Idle", "Ride", {Cond{Cond::Kind::IntEquals, "JumpState", 2}}, false, 1});
    anim.AddTransition({"", "Idle", {Cond{Cond::Kind::IntEquals, "JumpState", 3}}, false, 1});
}

// A skin drawn on a skeleton: a switchable object whose renderer puts one piece on each bone.
GameObject* SkinOn(engine::Scene& s, const std::string& name, engine::Transform* parent,
                   const std::vector<engine::Ref<GameObject>>& bones,
                   const std::vector<std::shared_ptr<engine::Mesh>>& pieces) {
    GameObject* go = kit::Node(s, name, parent);
    if (parent) go->layer(parent->gameObject().layer());  // made when first worn: drawn with its part
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    // Bones and pieces are matched by index: piece b is drawn on bones[b]. Both lists therefore
    // have to follow the order of the rig enum, and there may be no more pieces than bones.
    r->bones() = bones;
    // A null piece leaves its bone bare without shifting the indices of the pieces after it.
    for (std::size_t b = 0; b < pieces.size(); ++b)
        if (pieces[b]) r->pieces().push_back({static_cast<int>(b), pieces[b]});
    r->sharedMaterial(engine::Material::Create(engine::ShaderKind::Lit, glm::vec4(1)));
    return go;
}

// Turns a fixed-size array of any length into the vector SkinOn takes. The shared pointers are
// copied, not the meshes.
template <std::size_t N>
std::vector<std::shared_ptr<engine::Mesh>> Pieces(const std::array<std::shared_ptr<engine::Mesh>, N>& a) {
    return {a.begin(), a.end()};
}

// The bike's skins and part levels over a visible skeleton that copies the bike's bones.
void DressBike(engine::Scene& s, SkinChange& skins, GameObject& bike, GameObject& rear, GameObject& front,
               GameObject& pedals, GameObject& steering) {
    // Filled by position: body, rear wheel, pedals, steering, front wheel, as in rig::BikeBone.
    // The list `main` below and the visible bones use the same order, and a swap in one of them
    // would still compile.
    skins.m_mainBikeBones = {&bike, &rear, &pedals, &steering, &front};
    std::vector<engine::Ref<GameObject>> visible(rig::kBikeBoneCount);
    GameObject* main[rig::kBikeBoneCount] = {&bike, &rear, &pedals, &steering, &front};
    const char* names[rig::kBikeBoneCount] = {"Body", "RearWheel", "Pedals", "Steering", "FrontWheel"};
    GameObject* rig = kit::Node(s, "BikeRig", &bike.transform());
    // The copies are all direct children of BikeRig, so none inherits motion from another. Their
    // "BikeRig." prefix keeps their names distinct from the moving parts that the clips address by
    // name, such as "RearWheel".
    for (int b = 0; b < rig::kBikeBoneCount; ++b)
        visible[static_cast<std::size_t>(b)] = kit::NodeAt(
            s, std::string("BikeRig.") + names[b], &rig->transform(), main[b]->transform().position());
    skins.m_visibleBikeBones = {visible[rig::kBody], visible[rig::kRearWheel], visible[rig::kPedals],
                                visible[rig::kSteeringBone], visible[rig::kFrontWheel]};
    // The skins and part levels are made when first worn (SkinChange::m_make...).
    engine::Scene* scene = &s;
    // The callbacks below can be called long after this function returns. They hold the bike
    // through a Ref and return null once it is gone. The scene is held as a plain pointer, so it
    // has to outlive them.
    const engine::Ref<GameObject> bikeRef(&bike);
    // Reserves an empty entry per bike, so a skin number is a valid index before that skin exists.
    skins.m_bikeSkin.assign(skins::kBikeCount, {});
    skins.m_makeBikeSkin = [scene, bikeRef, visible](int n) -> GameObject* {
        if (!bikeRef) return nullptr;
        return SkinOn(*scene, "BikeSkin" + std::to_string(n), &bikeRef->transform(), visible,
                      Pieces(skins::BikePieces(n)));
    };
    // Unlike the skins, the colliders are all created here, and entry n of m_bikeCollider belongs
    // to bike n.
    for (int n = 0; n < skins::kBikeCount; ++n) {
        // The solid collider of each bike, on while riding it.
        GameObject* collider = kit::NodeAt(s, "BikeCollider" + std::to_string(n), &bike.transform(), vec3(0));
        auto* solid = collider->AddComponent<engine::BoxCollider>();
        solid->center(vec3(0, 0.5f, 0));
        // Only the length differs between bikes. With its centre at 0.5 and a height of 0.9, the
        // box spans 0.05 to 0.95 m above the bike's origin and so clears the ground.
        solid->size(vec3(0.25f, 0.9f, skins::BikeLength(n)));
        skins.m_bikeCollider.emplace_back(collider);
    }
    // The index into this list is also the index into partNames and m_makePart and the part number
    // given to skins::PartPieces. A new order must be applied to all of them.
    std::vector<engine::Ref<GameObject>>* parts[3] = {&skins.m_bikeBodies, &skins.m_bikeRudders,
                                                      &skins.m_bikeWheels};
    static const char* const partNames[3] = {"Frame", "Handlebar", "Wheels"};
    for (int part = 0; part < 3; ++part) {
        parts[part]->assign(skins::kPartLevels, {});
        // `part` is captured by value because the callback runs after the loop has ended.
        // partNames needs no capture because it is static.
        skins.m_makePart[static_cast<std::size_t>(part)] = [scene, bikeRef, visible,
                                                            part](int level) -> GameObject* {
            if (!bikeRef) return nullptr;
            return SkinOn(*scene, std::string(partNames[part]) + std::to_string(level), &bikeRef->transform(),
                          visible, Pieces(skins::PartPieces(part, level)));
        };
    }
    // These refer to the visible copies, not to the animated bones of the bike itself.
    skins.m_wheelsTransforms = {visible[rig::kRearWheel], visible[rig::kFrontWheel]};
    skins.m_rudderTransforms = visible[rig::kSteeringBone];
    skins.m_bodyTransform = visible[rig::kBody];
}

}  // namespace

// Creates everything under one root and returns that root. Each section stores its results in
// `player` or `skins`, which is why both components are added before any part is built.
GameObject* BuildAvatar(engine::Scene& s) {
    GameObject* root = s.CreateGameObject("Avatar");
    engine::Transform* rt = &root->transform();
    auto* player = root->AddComponent<PlayerController>();
    auto* riding = root->AddComponent<Rigidbody>();
    riding->mass(tuning::kRidingBodyMass);
    riding->angularDrag(2);
    // Rotation about x stays free, so the body can pitch with the slope, while yaw and roll are
    // locked and it cannot tip sideways.
    riding->constraints(engine::RigidbodyConstraints::FreezeRotationY |
                        engine::RigidbodyConstraints::FreezeRotationZ);
    auto* skins = root->AddComponent<SkinChange>();
    player->m_skins = skins;
    player->m_PlayerRigidbody = riding;

    // What the riding body rolls on: a sphere under each wheel, on a layer of its own so that
    // nothing of the avatar touches them and no contact of theirs reaches the contact dispatch.
    GameObject* base = kit::NodeAt(s, "RideBase", rt, vec3(0));
    // One sphere goes at z = -0.55 and one at 0.55, directly below the wheel centres, so the body
    // rests on two points and pitches as the ground does.
    for (float z : {-kWheelBase, kWheelBase}) {
        GameObject* wheel =
            kit::Node(s, z < 0 ? "RearContact" : "FrontContact", &base->transform(), vec3(0, 0, z));
        auto* sphere = wheel->AddComponent<engine::SphereCollider>();
        sphere->radius(0.25f);
        // A centre height equal to the radius puts the lowest point at y = 0, the road. Change
        // both values together, or the avatar floats or sinks.
        sphere->center(vec3(0, 0.25f, 0));
        // The spheres have nothing to do with the visible turning of the wheels, which comes from
        // the Ride clip.
        sphere->friction(0);
    }

    // The bike, with its own body (carried while riding, thrown at the detach).
    GameObject* bike = kit::NodeAt(s, "Bike", rt, vec3(0));
    bike->tag("Bike");
    {
        auto* rb = bike->AddComponent<Rigidbody>();
        rb->mass(tuning::kBikeMass);
        rb->angularDrag(0.5f);
        // Covers y from 0.1 to 0.9 and z from -0.8 to 0.9, nearly the whole bike. As a trigger it
        // reports overlaps without pushing; the solid boxes are those made in DressBike.
        auto* trigger = bike->AddComponent<engine::BoxCollider>();
        trigger->isTrigger(true);
        trigger->center(vec3(0, 0.5f, 0.05f));
        trigger->size(vec3(0.3f, 0.8f, 1.7f));
        player->m_bikeSecondCollider = trigger;
        bike->AddComponent<CollosionController>();
        GameObject* rear =
            kit::NodeAt(s, "RearWheel", &bike->transform(), vec3(0, kWheelRadius, -kWheelBase));
        GameObject* front =
            kit::NodeAt(s, "FrontWheel", &bike->transform(), vec3(0, kWheelRadius, kWheelBase));
        GameObject* pedals = kit::NodeAt(s, "Pedals", &bike->transform(), rig::kPedalsAt);
        GameObject* steering = kit::NodeAt(s, "Steering", &bike->transform(), rig::kSteeringAt);
        // Has to follow the creation of the four parts, whose positions it copies, and precede the
        // SetLayer call for the bike, so that the rig and colliders get the bike's layer too.
        DressBike(s, *skins, *bike, *rear, *front, *pedals, *steering);
        player->m_frontWheel = front;
        auto* anim = bike->AddComponent<engine::Animator>();
        BikeAnimator(*anim);
        player->m_bikeAnimator = anim;
        player->m_bike = bike;
    }

    // The flying character: the riding box, the ragdoll, the jetpack and the parachute.
    GameObject* flyRoot = kit::NodeAt(s, "FlyCharacterRoot", rt, vec3(0));
    player->m_flyCharacterRoot = flyRoot;
    GameObject* character = kit::NodeAt(s, "Character", &flyRoot->transform(), vec3(0));
    character->tag("Player");
    {
        // One box stands in for the seated rider: y from 0.7 to 1.8 and z from -0.65 to 0.55.
        auto* box = character->AddComponent<engine::BoxCollider>();
        box->center(vec3(0, 1.25f, -0.05f));
        box->size(vec3(0.5f, 1.1f, 1.2f));
        character->AddComponent<CollosionController>();
        player->m_flyCharacter = character;
    }
    engine::Transform* ct = &character->transform();

    // The ragdoll from its rows: single bones first, then the pairs side by side.
    std::map<std::string, GameObject*> bones;
    // Indexed by rig::CharBone. The rows of kBones fill all eleven slots between them; a new bone
    // in the enum without a row would leave a null entry that the skeleton copy below
    // dereferences.
    std::array<GameObject*, rig::kCharBoneCount> mainBones{};
    auto build = [&](const BoneRow& row, const std::string& side) {
        GameObject* parent = character;
        if (row.parent) {
            // For "LowerArm" on ".L" this finds "UpperArm.L". For "UpperArm" there is no
            // "Spine.L", so the plain "Spine" is taken. `at` throws if the parent has not been
            // built yet.
            auto same = bones.find(row.parent + side);  // a pair hangs on the same side's bone
            parent = same != bones.end() ? same->second : bones.at(row.parent);
        }
        GameObject* go = BuildBone(s, row, side, &parent->transform(),
                                   row.parent ? parent->GetComponent<Rigidbody>() : nullptr);
        bones[row.name + side] = go;
        mainBones[static_cast<std::size_t>(side == ".L" ? row.slotLeft : row.slot)] = go;
        // The pelvis is left out, as it has no parent row; the player receives it separately as
        // m_ragdollPelvis.
        if (row.parent) player->_flyCharacterElements.emplace_back(go->GetComponent<Rigidbody>());
    };
    // Single bones must be complete first because the arms hang on the spine and the legs on the
    // pelvis. Within a side, the table order puts upper limbs before lower ones.
    for (const BoneRow& row : kBones)
        if (!row.pair) build(row, "");
    for (const char* side : {".L", ".R"})
        for (const BoneRow& row : kBones)
            if (row.pair) build(row, side);

    GameObject* pelvis = bones.at("Pelvis");
    Rigidbody* pelvisRb = pelvis->GetComponent<Rigidbody>();
    player->m_ragdollPelvis = pelvisRb;
    {
        // Sits at the pelvis's origin, and its radius of 0.08 keeps it inside the pelvis box,
        // whose smallest half-extent is 0.11. It has an object of its own so that the trigger
        // stays apart from the solid collider.
        GameObject* sensor = kit::Node(s, "GroundSensor", &pelvis->transform());
        auto* sphere = sensor->AddComponent<engine::SphereCollider>();
        sphere->isTrigger(true);
        sphere->radius(0.08f);
        sensor->AddComponent<GroundTrigger>();
    }
    GameObject* spine = bones.at("Spine");
    Rigidbody* spineRb = spine->GetComponent<Rigidbody>();
    {
        const float len = glm::length(kPose.spineTop - kPose.spineBase);
        // Sits 40 percent of the way up the spine, about 0.18 m from its base, and as a child of
        // that bone it follows the torso.
        GameObject* pack = kit::Node(s, "ParachutePack", &spine->transform(), vec3(0, len * 0.4f, -0.2f));
        looks::Show(*pack,
                    looks::Cached("parachute.pack",
                                  [] {
                                      return engine::MeshBuilder::RoundedBox({0.3f, 0.3f, 0.12f}, 0.03f, 1,
                                                                             engine::Shading::Flat);
                                  }),
                    c::kGreen);
        player->m_parachuteBackpack.emplace_back(pack);
    }
    player->m_flyHeadObj = bones.at("Head");

    // The visible skeleton: a copy of the ragdoll's bones that every character skin is drawn
    // on; the avatar hangs it onto the ragdoll when it starts.
    {
        GameObject* rigRoot = kit::Node(s, "SkinRig", ct);
        std::vector<engine::Ref<GameObject>> visible(rig::kCharBoneCount);
        // Copies position and rotation while the ragdoll is still in the riding pose. The copies
        // lie side by side under SkinRig instead of forming a chain, so each has to be placed from
        // its own main bone.
        for (int b = 0; b < rig::kCharBoneCount; ++b) {
            GameObject* main = mainBones[static_cast<std::size_t>(b)];
            visible[static_cast<std::size_t>(b)] =
                kit::NodeAt(s, "SkinRig." + main->name(), &rigRoot->transform(), main->transform().position(),
                            main->transform().rotation());
        }
        auto slot = [&](std::vector<engine::Ref<GameObject>>& v, int b) {
            return v[static_cast<std::size_t>(b)];
        };
        std::vector<engine::Ref<GameObject>> m(mainBones.begin(), mainBones.end());
        // Filled by position, with the container first and then the bones in enum order.
        // m_visibleFlyBones below has the same layout, so equal fields name a ragdoll bone and its
        // copy.
        skins->m_mainFlyBones = {character,
                                 slot(m, rig::kHips),
                                 slot(m, rig::kSpine),
                                 slot(m, rig::kUpperArmL),
                                 slot(m, rig::kForeArmL),
                                 slot(m, rig::kUpperArmR),
                                 slot(m, rig::kForeArmR),
                                 slot(m, rig::kHead),
                                 slot(m, rig::kUpperLegL),
                                 slot(m, rig::kLowerLegL),
                                 slot(m, rig::kUpperLegR),
                                 slot(m, rig::kLowerLegR)};
        skins->m_visibleFlyBones = {rigRoot,
                                    slot(visible, rig::kHips),
                                    slot(visible, rig::kSpine),
                                    slot(visible, rig::kUpperArmL),
                                    slot(visible, rig::kForeArmL),
                                    slot(visible, rig::kUpperArmR),
                                    slot(visible, rig::kForeArmR),
                                    slot(visible, rig::kHead),
                                    slot(visible, rig::kUpperLegL),
                                    slot(visible, rig::kLowerLegL),
                                    slot(visible, rig::kUpperLegR),
                                    slot(visible, rig::kLowerLegR)};
        // Made when first worn (SkinChange::m_makeCharSkin).
        skins->m_charFlySkin.assign(skins::kCharacterCount, {});
        engine::Scene* scene = &s;
        const engine::Ref<GameObject> under(&ct->gameObject());
        // Works like the bike's skin callback: it returns null once the character is gone, and its
        // copy of `visible` keeps the bone references available after this function ends.
        skins->m_makeCharSkin = [scene, under, visible](int n) -> GameObject* {
            if (!under) return nullptr;
            return SkinOn(*scene, "CharSkin" + std::to_string(n), &under->transform(), visible,
                          Pieces(skins::CharacterPieces(n)));
        };
        // The hat and hair hang on the visible head, not on the ragdoll's, so they move with the
        // drawn skin.
        GameObject* head = slot(visible, rig::kHead).get();
        skins->m_flyHatRoot = kit::Node(s, "HatRoot", &head->transform(), rig::kHatAnchor);
        GameObject* hair = kit::Node(s, "Hair", &head->transform());
        looks::Show(*hair, skins::HairLook());
        skins->m_flyHair = hair->GetComponent<engine::MeshRenderer>();
        // Hides the hair by its renderer alone; the object stays active.
        skins->m_flyHair->enabled(false);
        // A hat put on later misses the SetLayer calls at the end of this function, so its layer
        // is recorded here.
        skins->m_hatFlyLayer = kit::kLayerGear;
    }

    // The jetpack on the back, fixed to the spine and the pelvis.
    GameObject* jetpack = kit::NodeAt(s, "Jetpack", ct, kPose.jetpack);
    {
        auto* rb = jetpack->AddComponent<Rigidbody>();
        rb->mass(tuning::kJetpackMass);
        rb->maxAngularVelocity(tuning::kJetpackMaxAngularVelocity);
        auto* box = jetpack->AddComponent<engine::BoxCollider>();
        box->size(vec3(0.34f, 0.5f, 0.2f));
        // Two fixed joints tie the pack to both torso bodies. Since the spine is also jointed to
        // the pelvis, this closes a loop, and the torso is held much stiffer than the spine's own
        // limits of 30 degrees suggest.
        auto* toSpine = jetpack->AddComponent<engine::FixedJoint>();
        toSpine->connectedBody(spineRb);
        auto* toPelvis = jetpack->AddComponent<engine::FixedJoint>();
        toPelvis->connectedBody(pelvisRb);
        // The worn jetpack is cloned under this anchor when the avatar starts.
        skins->m_flyJetpackRoot = kit::Node(s, "JetpackRoot", &jetpack->transform());
        // Two narrow cones, 0.09 m to either side of the middle, form one mesh below the pack, so
        // a single object switches both trails.
        GameObject* trail = kit::Node(s, "TrailFx", &jetpack->transform(), vec3(0, -0.3f, 0));
        looks::Show(*trail, looks::Cached("trail", [] {
            engine::ModelBuilder m;
            for (float x : {-0.09f, 0.09f})
                m.Add(engine::MeshBuilder::Cone(0.06f, 1.6f, 6, engine::Shading::Flat), vec3(x, -0.8f, 0),
                      vec3(180, 0, 0), vec3(1), c::kYellow);
            return m.Build(engine::Shading::Flat);
        }));
        player->m_trailFx = trail;
        player->m_jetPack = rb;
    }

    // The parachute rig, hidden until it opens.
    GameObject* parachute = kit::NodeAt(s, "Parachute", ct, kPose.spineTop + vec3(0, 0.2f, -0.1f));
    {
        GameObject* canopy = kit::Node(s, "Canopy", &parachute->transform(), vec3(0, 2.2f, -0.4f));
        // Being kinematic, the canopy is not moved by forces such as gravity, in spite of its tiny
        // mass. The joint links it to the spine, so that body must already exist.
        auto* rb = canopy->AddComponent<Rigidbody>();
        rb->isKinematic(true);
        rb->mass(0.01f);
        auto* joint = canopy->AddComponent<engine::FixedJoint>();
        joint->connectedBody(spineRb);
        looks::Show(*canopy, looks::Cached("canopy", [] {
            engine::ModelBuilder m;
            // Flattened to 0.45 of its height, the sphere of radius 1.4 becomes a dome 0.63 m from
            // centre to top.
            m.Add(engine::MeshBuilder::Sphere(1.4f, 10, 5, engine::Shading::Flat), vec3(0), vec3(0),
                  vec3(1, 0.45f, 1), c::kPink);
            return m.Build(engine::Shading::Flat);
        }));
        auto* anim = parachute->AddComponent<engine::Animator>();
        engine::AnimationClip open;
        open.name = "Open";
        engine::AnimationClip closed;
        closed.name = "Closed";
        engine::AnimationClip::Track fold;
        fold.bone = "Canopy";
        // Only the scale of the keys is meant to apply. Their zero positions are fillers and would
        // otherwise pull the canopy down from its offset of 2.2 m.
        fold.hasPosition = false;
        fold.hasRotation = false;
        fold.hasScale = true;
        // Shrinks the canopy evenly from full size to a fifth in 0.4 s.
        fold.keys = {{0, vec3(0), quat(1, 0, 0, 0), vec3(1)}, {0.4f, vec3(0), quat(1, 0, 0, 0), vec3(0.2f)}};
        closed.tracks.push_back(fold);
        anim->AddState("Open", open, true);
        anim->AddState("Closed", closed, false);
        // Setting isEnd folds the canopy. No transition leads back to Open.
        anim->AddTransition(
            {"Open", "Closed", {{engine::Animator::Condition::Kind::BoolIs, "isEnd", 1}}, false, 1});
        player->m_parachuteObj = parachute;
        player->m_parachuteRigidbody = rb;
        parachute->SetActive(false);
    }

    GameObject* tap = kit::Node(s, "SuperTapFx", rt, vec3(0, 1.2f, 0.6f));
    looks::Show(*tap, looks::Cached("supertap", [] { return engine::MeshBuilder::Icosphere(0.4f, 1); }),
                c::kYellow);
    player->m_superTapFx = tap;

    // Added after the SkinRig copies exist, which does not disturb the name lookups, because the
    // copies are called "SkinRig.Spine" and so on.
    auto* charAnim = character->AddComponent<engine::Animator>();
    CharacterAnimator(*charAnim, *character);
    player->m_charAnimator = charAnim;

    // The order matters: the whole avatar gets the general layer first, then the bike, jetpack,
    // parachute and contact spheres are given their own. Called last, this line would overwrite
    // those.
    kit::SetLayer(*root, kit::kLayerAvatar);
    kit::SetLayer(*bike, kit::kLayerBike);
    kit::SetLayer(*jetpack, kit::kLayerGear);
    kit::SetLayer(*parachute, kit::kLayerGear);
    kit::SetLayer(*base, kit::kLayerRideBase);

    // Lifts the finished avatar by 1 cm, so the contact spheres start just above a road at y = 0
    // and not touching it. It comes last because the parts above were placed in avatar space with
    // the root not yet moved.
    root->transform().localPosition(vec3(0, 0.01f, 0));
    return root;
}

}  // namespace content
