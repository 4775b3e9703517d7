// The characters: a table of looks (torso cut, head, colours, build, extras), and the pieces
// each row makes for the bones of the visible skeleton.
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "content/Kit.h"
#include "content/Looks.h"
#include "content/Skins.h"
#include "platform/core/Transform.h"

using engine::MeshBuilder;
using engine::Shading;
using glm::mat4;
using glm::quat;
using glm::vec3;
using glm::vec4;

namespace content::rig {

// Tells where a bone of the visible skeleton rests: its joint, a rotation that turns +y towards
// the next joint, and the distance between the two. Piece builds its meshes in this space, so a
// change to the pose moves the bones and reshapes the limbs together.
BonePlace PlaceOf(int bone) {
    const Pose& p = kPose;
    // The pose holds the right side, x positive. The left bones reuse the same points with x
    // negated, so the two sides cannot drift apart.
    auto mirror = [](vec3 v) { return vec3(-v.x, v.y, v.z); };
    auto along = [](vec3 a, vec3 b) { return BonePlace{a, kit::AlongY(b - a), glm::length(b - a)}; };
    switch (bone) {
        // Hips and head have no next joint to point at. They keep the avatar's axes and a length
        // of 0, which is why their pieces are placed by offset alone.
        case kHips:
            return {p.pelvis, quat(1, 0, 0, 0), 0.0f};
        case kSpine:
            return along(p.spineBase, p.spineTop);
        case kHead:
            return {p.neck, quat(1, 0, 0, 0), 0.0f};
        case kUpperArmL:
            return along(mirror(p.shoulder), mirror(p.elbow));
        case kForeArmL:
            return along(mirror(p.elbow), mirror(p.hand));
        case kUpperArmR:
            return along(p.shoulder, p.elbow);
        case kForeArmR:
            return along(p.elbow, p.hand);
        case kUpperLegL:
            return along(mirror(p.hip), mirror(p.knee));
        case kLowerLegL:
            return along(mirror(p.knee), mirror(p.foot));
        case kUpperLegR:
            return along(p.hip, p.knee);
        case kLowerLegR:
            return along(p.knee, p.foot);
        // A number that is no known bone rests at the origin, unturned and without length.
        default:
            return {vec3(0), quat(1, 0, 0, 0), 0.0f};
    }
}

}  // namespace content::rig

namespace content::skins {
namespace {

namespace c = looks::color;
using namespace rig;

// Picks the case in SpinePiece. Two values reach further: Coat adds tails to the thighs in
// LegPiece, and Armor colours the hands in ArmPiece.
enum class Torso { Tee, Barrel, Athletic, Coat, Box, Armor, Suit };
// Picks the case in HeadPiece. Robot also changes the hands' colour, and Mummy puts bands on the
// legs.
enum class Head {
    Short,
    Mohawk,
    Beard,
    Bald,
    Ponytail,
    Hood,
    Messy,
    Mummy,
    Ninja,
    Bandana,
    Astronaut,
    Robot,
    Knight,
    Alien,
    Clown
};
// Bit flags, one power of two each, so a row can join them with |. The Pirate's kStripes | kPegLeg
// | kBelt is 4 + 64 + 256 = 324, and `extras & kBelt` still finds the belt. A new flag has to take
// the next free power, 1024.
enum Extra : unsigned {
    kNone = 0,
    kCape = 1,
    kTie = 2,
    kStripes = 4,
    kStraps = 8,
    kCollar = 16,
    kBigShoes = 32,
    kPegLeg = 64,
    kPads = 128,
    kBelt = 256,
    kShortSleeves = 512,
};

// One character. The colours have uses beyond their names: `shirt` also paints the upper arms, the
// hood and the coat's tails, `hair` is the Ninja's mask, and `accent` serves belt, tie, cape, pads
// and stripes at once, so extras in the same row share a colour.
struct CharacterRow {
    const char* name;
    Torso torso;
    Head head;
    vec4 shirt, sleeve, pants, shin, shoes, skin, hair, accent;
    float girth;  // limb thickness, 1 = average
    unsigned extras;
};

constexpr vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1};
}
constexpr vec4 kDenim = Rgb(0.2f, 0.32f, 0.62f), kBrown = Rgb(0.38f, 0.23f, 0.12f),
               kBlack = Rgb(0.1f, 0.1f, 0.12f);
constexpr vec4 kTan = Rgb(0.78f, 0.56f, 0.38f), kDeep = Rgb(0.45f, 0.3f, 0.2f),
               kZombie = Rgb(0.55f, 0.75f, 0.45f);
constexpr vec4 kBandage = Rgb(0.92f, 0.88f, 0.76f), kGold = Rgb(1.0f, 0.78f, 0.2f),
               kSteel = Rgb(0.62f, 0.66f, 0.72f);
constexpr vec4 kAlien = Rgb(0.45f, 0.9f, 0.4f), kNavy = Rgb(0.12f, 0.16f, 0.35f),
               kStraw = Rgb(0.93f, 0.8f, 0.45f);

// name, torso, head, shirt, sleeve (forearm), pants, shin, shoes, skin, hair, accent, girth, extras
const CharacterRow kCharacters[kCharacterCount] = {
    {"Rider", Torso::Tee, Head::Short, c::kRed, c::kSkin, c::kBlue, c::kBlue, c::kDark, c::kSkin, kBrown,
     c::kWhite, 1, kShortSleeves},
    {"Punk", Torso::Athletic, Head::Mohawk, kBlack, kBlack, c::kPurple, c::kPurple, c::kRed, c::kSkin,
     c::kGreen, c::kMetal, 0.95f, kBelt | kPads},
    {"Lumberjack", Torso::Barrel, Head::Beard, c::kRed, c::kRed, kDenim, kDenim, kBrown, c::kSkin,
     Rgb(0.7f, 0.35f, 0.1f), kBlack, 1.25f, kStripes},
    {"Chubby", Torso::Barrel, Head::Bald, c::kYellow, c::kSkin, c::kGreen, c::kSkin, c::kWhite, kTan, kBrown,
     c::kOrange, 1.35f, kShortSleeves},
    {"Athlete", Torso::Athletic, Head::Ponytail, c::kTeal, kDeep, kBlack, kDeep, c::kWhite, kDeep, kBlack,
     c::kWhite, 1.05f, kShortSleeves},
    {"Boss", Torso::Suit, Head::Short, kBlack, kBlack, kBlack, kBlack, kBrown, c::kSkin, kBlack, c::kRed,
     0.95f, kTie},
    {"Doctor", Torso::Coat, Head::Short, c::kWhite, c::kWhite, c::kTeal, c::kTeal, c::kWhite, kTan,
     Rgb(0.3f, 0.2f, 0.1f), c::kTeal, 1, kNone},
    {"Hero", Torso::Athletic, Head::Short, c::kBlue, c::kBlue, c::kBlue, c::kRed, c::kRed, c::kSkin, kBlack,
     c::kRed, 1.1f, kCape | kBelt},
    {"Farmer", Torso::Tee, Head::Beard, kStraw, kStraw, kDenim, kDenim, kBrown, kTan, c::kOrange, kDenim,
     1.1f, kStraps},
    {"Clown", Torso::Barrel, Head::Clown, c::kYellow, c::kPurple, c::kRed, c::kGreen, c::kRed, c::kWhite,
     c::kOrange, c::kBlue, 1.1f, kCollar | kBigShoes},
    {"Skater", Torso::Coat, Head::Hood, c::kOrange, c::kOrange, c::kMetal, c::kMetal, kBlack, kTan, kBrown,
     c::kWhite, 1.2f, kNone},
    {"Zombie", Torso::Tee, Head::Messy, Rgb(0.45f, 0.4f, 0.5f), kZombie, kBrown, kZombie, kBlack, kZombie,
     kBlack, Rgb(0.6f, 0.1f, 0.1f), 0.9f, kShortSleeves},
    {"Mummy", Torso::Tee, Head::Mummy, kBandage, kBandage, kBandage, kBandage, kBandage, kBandage, kBandage,
     Rgb(0.7f, 0.64f, 0.5f), 1, kStripes},
    {"Ninja", Torso::Athletic, Head::Ninja, kBlack, kBlack, kBlack, kBlack, kBlack, c::kSkin, kBlack, c::kRed,
     0.95f, kBelt},
    {"Pirate", Torso::Tee, Head::Bandana, c::kWhite, c::kWhite, kBrown, kBrown, kBlack, kTan, kBlack, c::kRed,
     1.05f, kStripes | kPegLeg | kBelt},
    {"Astronaut", Torso::Armor, Head::Astronaut, c::kWhite, c::kWhite, c::kWhite, c::kWhite, c::kMetal,
     c::kSkin, kBrown, c::kOrange, 1.45f, kBelt},
    {"Robot", Torso::Box, Head::Robot, kSteel, kSteel, kSteel, kSteel, c::kDark, kSteel, c::kDark, c::kYellow,
     0.9f, kPads},
    {"Knight", Torso::Armor, Head::Knight, kSteel, kSteel, kSteel, kSteel, kSteel, c::kSkin, kBrown, c::kRed,
     1.2f, kPads | kCape},
    {"Alien", Torso::Athletic, Head::Alien, c::kPurple, kAlien, c::kPurple, kAlien, kAlien, kAlien, kBlack,
     c::kPink, 0.8f, kShortSleeves},
};

using BoneRest = BonePlace;
BoneRest Rest(int bone) {
    return PlaceOf(bone);
}

// Adds parts placed in the bone's space by points along the bone and directions of the avatar
// (x right, y up, z forward), so that shoes point forward however the bone is turned.
class Piece {
public:
    // The inverse of the bone's rest rotation takes avatar directions into the bone's space. For a
    // bone that hangs straight down, avatar down becomes the bone's +y.
    explicit Piece(int bone) : rest_(Rest(bone)), toBone_(glm::mat4_cast(glm::inverse(rest_.rotation))) {}
    float length() const { return rest_.length; }
    // Along the bone: `at` metres from the joint, then `offset` in avatar directions.
    void Add(const engine::Mesh& mesh, float at, vec3 offset, vec3 euler, vec3 scale, const vec4& color) {
        // Read from right to left: scale the mesh, turn it by `euler` in avatar axes, carry it
        // into the bone's space, then move it. The offset is carried over as a direction, with w =
        // 0. On a shin that hangs straight down, the shoe's offset y of -0.02 becomes +0.02 along
        // the bone, just past the ankle. The bone's own rotation later undoes toBone_, so the part
        // looks as if placed in avatar axes.
        const mat4 local = glm::translate(mat4(1), vec3(0, at, 0) + vec3(toBone_ * glm::vec4(offset, 0))) *
                           toBone_ * glm::mat4_cast(engine::Transform::Euler(euler)) *
                           glm::scale(mat4(1), scale);
        model_.Add(mesh, local, color);
    }
    // A part that lies along the bone, centred on it (capsules, sleeves, bands).
    void AddAlong(const engine::Mesh& mesh, float at, vec3 scale, const vec4& color) {
        // Leaves out toBone_, so the mesh's y axis runs along the bone and its x and z follow the
        // bone's own turn.
        model_.Add(mesh, glm::translate(mat4(1), vec3(0, at, 0)) * glm::scale(mat4(1), scale), color);
    }
    MeshPtr Build() const { return model_.Build(Shading::Flat); }

private:
    // Must stay declared before toBone_: members are initialised in this order, and toBone_ is
    // computed from rest_.rotation.
    BoneRest rest_;
    mat4 toBone_;
    engine::ModelBuilder model_;
};

// A limb segment centred on its bone. The capsule gets one radius more than the bone's length,
// shared between the two ends, so neighbouring segments overlap at the joint and leave no gap when
// it bends.
void Limb(Piece& p, float radius, const vec4& color, bool stripes, const vec4& stripe) {
    const float len = p.length();
    p.AddAlong(*MeshBuilder::Capsule(radius, len + radius, 8, 2), len * 0.5f, vec3(1), color);
    // The ring's centre line lies 2% outside the limb's radius, so each band is about half sunk in
    // and needs no exact fit.
    if (stripes)
        for (float t : {0.3f, 0.65f})
            p.AddAlong(*MeshBuilder::Torus(radius * 1.02f, 0.018f, 8, 4), len * t, vec3(1), stripe);
}

MeshPtr HipsPiece(const CharacterRow& r) {
    Piece p(kHips);
    // The 0.9 lets the hips grow more slowly than the limbs, and max stops slim builds from
    // narrowing them. The Chubby's 1.35 gives 1.215 and a width of 0.41, while any girth up to
    // 1.11 keeps 0.34.
    p.Add(*MeshBuilder::RoundedBox({0.34f * std::max(1.0f, r.girth * 0.9f), 0.24f, 0.26f}, 0.05f, 1), 0,
          vec3(0), vec3(0), vec3(1), r.pants);
    // Uses the same factor as the hips, so the belt stays outside them for each build. It is 3 cm
    // deeper and stands out 1.5 cm at front and back.
    if (r.extras & kBelt)
        p.Add(*MeshBuilder::Box({0.37f * std::max(1.0f, r.girth * 0.9f), 0.05f, 0.29f}), 0, vec3(0, 0.09f, 0),
              vec3(0), vec3(1), r.accent);
    return p.Build();
}

// The torso comes from the switch and the extras are added afterwards, so flags work with any
// torso. Extras sit at fixed depths in front or behind and do not look at which torso was built.
MeshPtr SpinePiece(const CharacterRow& r) {
    Piece p(kSpine);
    const float len = p.length();
    // Only Barrel and Armor use it; the other torsos keep their size, and girth shows in the limbs
    // and hips.
    const float g = r.girth;
    switch (r.torso) {
        case Torso::Tee:
            p.AddAlong(*MeshBuilder::RoundedBox({0.38f, len + 0.04f, 0.24f}, 0.06f, 1), len * 0.5f, vec3(1),
                       r.shirt);
            // The shirt's front face is at 0.24 / 2 = 0.12. A badge 0.02 thick at 0.125 is sunk 5
            // mm and shows 15 mm.
            p.Add(*MeshBuilder::Box({0.18f, 0.12f, 0.02f}), len * 0.6f, vec3(0, 0, 0.125f), vec3(0), vec3(1),
                  r.accent);
            break;
        case Torso::Barrel:
            p.AddAlong(*MeshBuilder::Cylinder(0.21f * g, len + 0.04f, 10), len * 0.5f, vec3(1, 1, 0.8f),
                       r.shirt);
            // The belly has to come out past the cylinder. For the Chubby the cylinder's front is
            // at 0.21 * 1.35 * 0.8 = 0.227 and the belly's at 0.07 + 0.16 * 1.35 * 0.8 = 0.243.
            p.Add(*MeshBuilder::Sphere(0.16f * g, 10, 6), len * 0.35f, vec3(0, 0, 0.07f), vec3(0),
                  vec3(1, 1, 0.8f), r.shirt);
            break;
        case Torso::Athletic:
            p.AddAlong(*MeshBuilder::Frustum(0.13f, 0.25f, len + 0.04f, 8), len * 0.5f, vec3(1, 1, 0.55f),
                       r.shirt);
            // The roll of 45 degrees stands the square on its corner, as a diamond.
            p.Add(*MeshBuilder::Box({0.1f, 0.1f, 0.02f}), len * 0.62f, vec3(0, 0, 0.13f), vec3(0, 0, 45),
                  vec3(1), r.accent);
            break;
        case Torso::Coat:
            // Longer by 0.24 and moved down by 0.1, the coat runs from 0.22 below the spine's base
            // to 0.02 above its top. The top matches the other torsos, and the extra length covers
            // the hips.
            p.AddAlong(*MeshBuilder::Frustum(0.26f, 0.2f, len + 0.24f, 8), len * 0.5f - 0.1f,
                       vec3(1, 1, 0.7f), r.shirt);
            p.Add(*MeshBuilder::Box({0.05f, len * 0.8f, 0.02f}), len * 0.5f, vec3(0, 0, 0.15f), vec3(0),
                  vec3(1), r.accent);
            break;
        case Torso::Box:
            p.AddAlong(*MeshBuilder::Box({0.44f, len + 0.06f, 0.3f}), len * 0.5f, vec3(1), r.shirt);
            // Three layers, each set out from the one behind: the chest's face is at 0.15, the
            // panel's at 0.165 and the lights' at 0.18.
            p.Add(*MeshBuilder::Box({0.24f, 0.14f, 0.03f}), len * 0.6f, vec3(0, 0, 0.15f), vec3(0), vec3(1),
                  c::kDark);
            for (float x : {-0.07f, 0.0f, 0.07f})
                p.Add(*MeshBuilder::Box({0.04f, 0.04f, 0.02f}), len * 0.6f, vec3(x, 0, 0.17f), vec3(0),
                      vec3(1), r.accent);
            break;
        case Torso::Armor:
            // Girth is capped at 1.15 here, so the Astronaut's 1.45 makes thick limbs but a chest
            // of 0.42 * 1.15 = 0.48, the same as the Knight's.
            p.AddAlong(*MeshBuilder::RoundedBox({0.42f * std::min(g, 1.15f), len + 0.06f, 0.3f}, 0.08f, 1),
                       len * 0.5f, vec3(1), r.shirt);
            p.Add(*MeshBuilder::Extrude(
                      {{-0.12f, 0.1f}, {0.12f, 0.1f}, {0.1f, -0.06f}, {0, -0.14f}, {-0.1f, -0.06f}}, 0.04f,
                      0.01f),
                  len * 0.55f, vec3(0, 0, 0.16f), vec3(0), vec3(1), r.accent);
            break;
        case Torso::Suit:
            p.AddAlong(*MeshBuilder::RoundedBox({0.38f, len + 0.04f, 0.24f}, 0.04f, 1), len * 0.5f, vec3(1),
                       r.shirt);
            p.Add(*MeshBuilder::Extrude({{-0.07f, 0.1f}, {0.07f, 0.1f}, {0, -0.12f}}, 0.02f), len * 0.72f,
                  vec3(0, 0, 0.12f), vec3(0), vec3(1), c::kWhite);
            break;
    }
    // At 0.135 the tie lies in front of the suit's white shirt front, which is at 0.12.
    if (r.extras & kTie)
        p.Add(
            *MeshBuilder::Extrude(
                {{-0.025f, 0.09f}, {0.025f, 0.09f}, {0.035f, -0.12f}, {0, -0.16f}, {-0.035f, -0.12f}}, 0.02f),
            len * 0.62f, vec3(0, 0, 0.135f), vec3(0), vec3(1), r.accent);
    // One box makes both the front and the back of a strap: it is 0.26 deep around a 0.24 shirt
    // and shows 1 cm on either side.
    if (r.extras & kStraps) {
        for (float x : {-0.1f, 0.1f})
            p.Add(*MeshBuilder::Box({0.05f, len, 0.26f}), len * 0.5f, vec3(x, 0, 0), vec3(0), vec3(1),
                  r.accent);
        p.Add(*MeshBuilder::Box({0.26f, 0.18f, 0.02f}), len * 0.3f, vec3(0, 0, 0.125f), vec3(0), vec3(1),
              r.accent);
    }
    if (r.extras & kStripes)
        for (float t : {0.25f, 0.5f, 0.75f})
            p.AddAlong(*MeshBuilder::Box({0.4f, 0.035f, 0.26f}), len * t, vec3(1), r.accent);
    if (r.extras & kCollar)
        p.AddAlong(*MeshBuilder::Torus(0.13f, 0.06f, 10, 4), len, vec3(1, 1, 1), r.accent);
    // A box is placed by its centre. Moved down 0.36 with a half height of 0.4, the cape has its
    // top edge about 3 cm above the point where it hangs. It belongs to the spine's mesh and does
    // not flow.
    if (r.extras & kCape)
        p.Add(*MeshBuilder::Box({0.4f, 0.8f, 0.03f}), len * 0.95f, vec3(0, -0.36f, -0.2f), vec3(-12, 0, 0),
              vec3(1), r.accent);
    // The pads are part of the spine, so they stay on the shoulders when the arms move.
    if (r.extras & kPads)
        for (float x : {-0.2f, 0.2f})
            p.Add(*MeshBuilder::Sphere(0.09f, 8, 4), len * 0.92f, vec3(x, 0, 0), vec3(0), vec3(1, 0.7f, 1.1f),
                  r.accent);
    return p.Build();
}

// The head bone has no length, so `at` is 0 throughout and parts are placed around `centre`, the
// middle of the skull, 15 cm above the neck joint and 2 cm forward. HairLook repeats this point
// and has to change with it.
MeshPtr HeadPiece(const CharacterRow& r) {
    Piece p(kHead);
    const vec3 centre(0, 0.15f, 0.02f);
    const auto eyeMesh = MeshBuilder::Box({0.03f, 0.04f, 0.02f});
    const engine::Mesh& eye = *eyeMesh;
    // Neck, skull and, unless told otherwise, eyes. Mummy and Ninja turn the eyes off because they
    // draw their own; Robot, Knight and Alien build the whole head without this helper.
    auto face = [&](const vec4& skin, bool eyes = true) {
        p.Add(*MeshBuilder::Cylinder(0.05f, 0.08f, 6), 0, vec3(0, 0.03f, 0), vec3(0), vec3(1), skin);
        p.Add(*MeshBuilder::Icosphere(0.13f, 1), 0, centre, vec3(0), vec3(1), skin);
        if (eyes)
            for (float x : {-0.045f, 0.045f})
                p.Add(eye, 0, centre + vec3(x, 0.01f, 0.12f), vec3(0), vec3(1), c::kDark);
    };
    // Shared by Short, Beard and Ponytail. The 0.62 scale flattens the sphere to a half height of
    // 0.085, so the cap runs from 5 cm below the centre to 12 cm above it and leaves the chin
    // free.
    auto shortHair = [&] {
        p.Add(*MeshBuilder::Sphere(0.137f, 10, 5), 0, centre + vec3(0, 0.035f, -0.015f), vec3(0),
              vec3(1, 0.62f, 1.02f), r.hair);
    };
    switch (r.head) {
        case Head::Short:
            face(r.skin);
            shortHair();
            break;
        case Head::Mohawk:
            face(r.skin);
            // The spikes step from z = 0.1 at the front to -0.1 at the back. The |i - 2| term
            // lowers the ends, 0.11 against 0.13 in the middle, to follow the skull's curve.
            for (int i = 0; i < 5; ++i)
                p.Add(*MeshBuilder::Cone(0.035f, 0.14f, 4), 0,
                      centre + vec3(0, 0.13f - 0.01f * std::abs(i - 2), 0.1f - 0.05f * i),
                      vec3(-20 + 10 * i, 0, 0), vec3(1), r.hair);
            break;
        case Head::Beard:
            face(r.skin);
            shortHair();
            p.Add(*MeshBuilder::RoundedBox({0.22f, 0.16f, 0.12f}, 0.04f, 1), 0,
                  centre + vec3(0, -0.09f, 0.08f), vec3(0), vec3(1), r.hair);
            break;
        case Head::Bald:
            face(r.skin);
            for (float x : {-0.13f, 0.13f})
                p.Add(*MeshBuilder::Sphere(0.035f, 6, 4), 0, centre + vec3(x, 0, 0), vec3(0),
                      vec3(0.6f, 1, 1), r.skin);
            p.Add(*MeshBuilder::Box({0.12f, 0.03f, 0.02f}), 0, centre + vec3(0, -0.05f, 0.125f), vec3(0),
                  vec3(1), r.accent);
            break;
        case Head::Ponytail:
            face(r.skin);
            shortHair();
            p.Add(*MeshBuilder::Capsule(0.04f, 0.22f, 6, 1), 0, centre + vec3(0, 0.02f, -0.17f),
                  vec3(-30, 0, 0), vec3(1), r.hair);
            p.Add(*MeshBuilder::Box({0.27f, 0.03f, 0.05f}), 0, centre + vec3(0, 0.07f, 0.1f), vec3(-20, 0, 0),
                  vec3(1), r.accent);
            break;
        case Head::Hood:
            face(r.skin);
            // Larger than the skull but moved back, so its front ends at -0.045 + 0.165 * 0.95 =
            // 0.112 while the face reaches 0.13 and shows through the opening. The shirt's colour
            // makes it part of the coat.
            p.Add(*MeshBuilder::Sphere(0.165f, 10, 6), 0, centre + vec3(0, 0.02f, -0.045f), vec3(0),
                  vec3(1, 1, 0.95f), r.shirt);
            break;
        case Head::Messy:
            face(r.skin);
            // The remainders and the 37 degree steps make the tufts look random, yet the mesh
            // comes out the same each time.
            for (int i = 0; i < 6; ++i)
                p.Add(*MeshBuilder::Box({0.08f, 0.05f, 0.12f}), 0,
                      centre + vec3(-0.08f + 0.032f * i, 0.12f, -0.03f * (i % 2)),
                      vec3(20.0f * (i % 3), 37.0f * i, 15), vec3(1), r.hair);
            // Covers the eye that `face` drew on this side, at x = 0.045, and leaves the other one
            // as it was.
            p.Add(*MeshBuilder::Sphere(0.035f, 6, 4), 0, centre + vec3(0.05f, 0.01f, 0.12f), vec3(0), vec3(1),
                  c::kWhite);
            break;
        case Head::Mummy:
            face(r.skin, false);
            // The radius shrinks away from the middle to hug the skull: at y = 0.07 it is 0.13 -
            // 0.021 = 0.109, close to the skull's own radius at that height. y * 80 tilts the
            // outer bands by 5.6 degrees in opposite ways, so the wrapping looks uneven.
            for (float y : {-0.07f, 0.0f, 0.07f})
                p.Add(*MeshBuilder::Torus(0.13f - std::abs(y) * 0.3f, 0.018f, 10, 4), 0,
                      centre + vec3(0, y, 0), vec3(y * 80, 0, 0), vec3(1), r.accent);
            p.Add(*MeshBuilder::Box({0.14f, 0.025f, 0.02f}), 0, centre + vec3(0, 0.03f, 0.125f), vec3(0),
                  vec3(1), c::kDark);
            break;
        case Head::Ninja:
            // The skull is painted in the hair colour and serves as the mask. The strip of skin
            // and the smaller eyes are laid on top, each a little further forward.
            face(r.hair, false);
            p.Add(*MeshBuilder::Box({0.2f, 0.05f, 0.03f}), 0, centre + vec3(0, 0.01f, 0.115f), vec3(0),
                  vec3(1), r.skin);
            for (float x : {-0.04f, 0.04f})
                p.Add(eye, 0, centre + vec3(x, 0.01f, 0.13f), vec3(0), vec3(0.7f), c::kDark);
            for (float x : {-0.03f, 0.03f})
                p.Add(*MeshBuilder::Box({0.04f, 0.02f, 0.26f}), 0, centre + vec3(x, 0.02f, -0.24f),
                      vec3(-15, x * 400, 0), vec3(1), r.accent);
            break;
        case Head::Bandana:
            face(r.skin);
            p.Add(*MeshBuilder::Sphere(0.138f, 10, 5), 0, centre + vec3(0, 0.035f, -0.01f), vec3(0),
                  vec3(1, 0.6f, 1.02f), r.accent);
            p.Add(*MeshBuilder::Box({0.03f, 0.1f, 0.16f}), 0, centre + vec3(0, 0.02f, -0.17f),
                  vec3(-40, 0, 0), vec3(1), r.accent);
            // The eye patch faces forward and lies over the eye at x = 0.045, thick enough to hide
            // it.
            p.Add(*MeshBuilder::Cylinder(0.035f, 0.02f, 8), 0, centre + vec3(0.045f, 0.01f, 0.128f),
                  vec3(90, 0, 0), vec3(1), kBlack);
            break;
        case Head::Astronaut:
            face(r.skin);
            p.Add(*MeshBuilder::Sphere(0.2f, 12, 8), 0, centre + vec3(0, 0.01f, -0.01f), vec3(0), vec3(1),
                  c::kWhite);
            // The visor is a smaller sphere pushed forward through the helmet: its front is at
            // 0.07 + 0.16 * 0.9 = 0.214, the helmet's at 0.19. The overlap alone forms the
            // window's edge.
            p.Add(*MeshBuilder::Sphere(0.16f, 10, 6), 0, centre + vec3(0, 0.01f, 0.07f), vec3(0),
                  vec3(1, 0.85f, 0.9f), Rgb(0.25f, 0.45f, 0.8f));
            p.Add(*MeshBuilder::Cylinder(0.02f, 0.12f, 6), 0, centre + vec3(0.12f, 0.2f, -0.05f), vec3(0),
                  vec3(1), r.accent);
            break;
        case Head::Robot:
            p.Add(*MeshBuilder::Cylinder(0.05f, 0.08f, 6), 0, vec3(0, 0.03f, 0), vec3(0), vec3(1), c::kDark);
            p.Add(*MeshBuilder::Box({0.27f, 0.24f, 0.25f}), 0, centre, vec3(0), vec3(1), r.skin);
            for (float x : {-0.06f, 0.06f})
                p.Add(*MeshBuilder::Box({0.07f, 0.05f, 0.02f}), 0, centre + vec3(x, 0.02f, 0.13f), vec3(0),
                      vec3(1), r.accent);
            p.Add(*MeshBuilder::Box({0.14f, 0.025f, 0.02f}), 0, centre + vec3(0, -0.06f, 0.13f), vec3(0),
                  vec3(1), c::kDark);
            // The antenna spans 0.12 to 0.28 above the centre, so it starts at the top face of the
            // head, which is 0.24 high, and ends inside the red ball.
            p.Add(*MeshBuilder::Cylinder(0.012f, 0.16f, 5), 0, centre + vec3(0, 0.2f, 0), vec3(0), vec3(1),
                  c::kDark);
            p.Add(*MeshBuilder::Sphere(0.035f, 6, 4), 0, centre + vec3(0, 0.29f, 0), vec3(0), vec3(1),
                  c::kRed);
            break;
        case Head::Knight:
            // The helmet is the whole head, with nothing inside. It takes kSteel directly, so the
            // row's skin and hair colours do not change it.
            p.Add(*MeshBuilder::Cylinder(0.155f, 0.32f, 10), 0, centre + vec3(0, 0.02f, 0), vec3(0), vec3(1),
                  kSteel);
            p.Add(*MeshBuilder::Box({0.22f, 0.025f, 0.02f}), 0, centre + vec3(0, 0.03f, 0.155f), vec3(0),
                  vec3(1), c::kDark);
            p.Add(*MeshBuilder::Box({0.025f, 0.14f, 0.02f}), 0, centre + vec3(0, -0.04f, 0.155f), vec3(0),
                  vec3(1), c::kDark);
            p.Add(*MeshBuilder::Sphere(0.07f, 8, 5), 0, centre + vec3(0, 0.22f, -0.04f), vec3(0),
                  vec3(0.6f, 1.4f, 1.8f), r.accent);
            break;
        case Head::Alien:
            p.Add(*MeshBuilder::Cylinder(0.04f, 0.08f, 6), 0, vec3(0, 0.03f, 0), vec3(0), vec3(1), r.skin);
            p.Add(*MeshBuilder::Icosphere(0.15f, 1), 0, centre + vec3(0, 0.04f, 0), vec3(0),
                  vec3(1.05f, 1.25f, 1.05f), r.skin);
            // The sign of x mirrors the roll, so eyes and antennae lean outwards on both sides. An
            // antenna's tip ends near x = 0.092, y = 0.345, and the factor 1.6 puts the ball at
            // 0.104, 0.35, around that tip.
            for (float x : {-0.065f, 0.065f}) {
                p.Add(*MeshBuilder::Sphere(0.055f, 8, 5), 0, centre + vec3(x, 0.03f, 0.12f),
                      vec3(0, 0, x > 0 ? -25 : 25), vec3(0.8f, 1.3f, 0.5f), kBlack);
                p.Add(*MeshBuilder::Cylinder(0.01f, 0.16f, 4), 0, centre + vec3(x, 0.27f, 0),
                      vec3(0, 0, x > 0 ? -20 : 20), vec3(1), r.skin);
                p.Add(*MeshBuilder::Sphere(0.03f, 6, 4), 0, centre + vec3(x * 1.6f, 0.35f, 0), vec3(0),
                      vec3(1), r.accent);
            }
            break;
        case Head::Clown:
            face(r.skin);
            p.Add(*MeshBuilder::Sphere(0.04f, 8, 5), 0, centre + vec3(0, -0.02f, 0.14f), vec3(0), vec3(1),
                  c::kRed);
            for (float x : {-0.13f, 0.13f})
                p.Add(*MeshBuilder::Icosphere(0.08f, 1), 0, centre + vec3(x, 0.03f, -0.02f), vec3(0), vec3(1),
                      r.hair);
            p.Add(*MeshBuilder::Box({0.12f, 0.03f, 0.02f}), 0, centre + vec3(0, -0.07f, 0.12f), vec3(0),
                  vec3(1), c::kRed);
            break;
    }
    return p.Build();
}

// The upper arm wears the shirt's colour. The forearm has its own colour and also carries the
// hand.
MeshPtr ArmPiece(const CharacterRow& r, int bone, bool upper) {
    Piece p(bone);
    const float g = r.girth;
    if (upper) {
        Limb(p, 0.058f * g, r.shirt, r.extras & kStripes, r.accent);
    } else {
        // Short sleeves put bare skin on the forearm in place of the sleeve colour and also drop
        // its stripes, which belong to the cloth.
        const bool bare = r.extras & kShortSleeves;
        Limb(p, 0.048f * g, bare ? r.skin : r.sleeve, (r.extras & kStripes) && !bare, r.accent);
        // The hand sits at the far end of the bone. Robots and armour wear gloves in the accent
        // colour, the others show skin.
        p.Add(*MeshBuilder::Icosphere(0.055f * std::max(1.0f, g * 0.9f), 1), p.length(), vec3(0), vec3(0),
              vec3(1), r.head == Head::Robot || r.torso == Torso::Armor ? r.accent : r.skin);
    }
    return p.Build();
}

MeshPtr LegPiece(const CharacterRow& r, int bone, bool upper) {
    Piece p(bone);
    const float g = r.girth;
    if (upper) {
        // Leg bands depend on the Mummy head and not on kStripes, so the striped Lumberjack and
        // Pirate keep plain trousers.
        Limb(p, 0.078f * g, r.pants, r.head == Head::Mummy, r.accent);
        if (r.torso == Torso::Coat)  // the coat's tails over the thighs
            p.AddAlong(*MeshBuilder::Box({0.17f, p.length() * 0.7f, 0.2f}), p.length() * 0.35f, vec3(1),
                       r.shirt);
        return p.Build();
    }
    // Replaces the right shin alone, and returns before the shoe is added, so the peg ends bare.
    const bool peg = (r.extras & kPegLeg) && bone == kLowerLegR;
    if (peg) {
        p.AddAlong(*MeshBuilder::Cylinder(0.03f, p.length(), 6), p.length() * 0.5f, vec3(1), c::kWood);
        return p.Build();
    }
    Limb(p, 0.064f * g, r.shin, r.head == Head::Mummy, r.accent);
    // The factor stretches the shoe and also its forward offset, so most of the extra length goes
    // to the toe: it moves from 0.16 to 0.30 ahead of the ankle, the heel from 0.06 to 0.11 behind
    // it.
    const float shoe = (r.extras & kBigShoes) ? 1.9f : 1.0f;
    p.Add(*MeshBuilder::RoundedBox({0.12f * std::max(1.0f, g * 0.85f), 0.08f, 0.22f * shoe}, 0.025f, 1),
          p.length(), vec3(0, -0.02f, 0.05f * shoe), vec3(0), vec3(1), r.shoes);
    return p.Build();
}

}  // namespace

// Builds a character on first request and keeps it in a static table, so the returned reference
// stays valid and later calls cost nothing more. A number outside the table gives the Rider.
const std::array<MeshPtr, kCharBoneCount>& CharacterPieces(int skin) {
    static std::array<std::array<MeshPtr, kCharBoneCount>, kCharacterCount> made;
    if (skin < 0 || skin >= kCharacterCount) skin = 0;
    auto& pieces = made[static_cast<std::size_t>(skin)];
    // The hips piece doubles as the mark that the skin was built, so HipsPiece must never return
    // null, or the meshes would be made again on each call.
    if (pieces[kHips]) return pieces;
    const CharacterRow& r = kCharacters[skin];
    pieces[kHips] = HipsPiece(r);
    pieces[kSpine] = SpinePiece(r);
    pieces[kHead] = HeadPiece(r);
    // Left and right are built separately: their bones rest at mirrored angles, and the peg leg
    // exists on one side.
    pieces[kUpperArmL] = ArmPiece(r, kUpperArmL, true);
    pieces[kForeArmL] = ArmPiece(r, kForeArmL, false);
    pieces[kUpperArmR] = ArmPiece(r, kUpperArmR, true);
    pieces[kForeArmR] = ArmPiece(r, kForeArmR, false);
    pieces[kUpperLegL] = LegPiece(r, kUpperLegL, true);
    pieces[kLowerLegL] = LegPiece(r, kLowerLegL, false);
    pieces[kUpperLegR] = LegPiece(r, kUpperLegR, true);
    pieces[kLowerLegR] = LegPiece(r, kLowerLegR, false);
    return pieces;
}

// Hair on its own, in a fixed brown, for use apart from the table's characters. The name is the
// key under which the mesh is kept, so it must not be reused for another look.
MeshPtr HairLook() {
    return looks::Cached("skin.hair", [] {
        engine::ModelBuilder m;
        const vec3 centre(0, 0.15f, 0.02f);
        const vec4 hair = Rgb(0.3f, 0.18f, 0.08f);
        m.Add(*MeshBuilder::Sphere(0.14f, 10, 5), centre + vec3(0, 0.04f, -0.015f), vec3(0),
              vec3(1, 0.62f, 1.03f), hair);
        // Five tufts from x = -0.08 to 0.08, rolled from -40 to 40 degrees, with the second and
        // fourth set 2 cm forward to break up the line.
        for (int i = 0; i < 5; ++i)
            m.Add(*MeshBuilder::Cone(0.04f, 0.1f, 4),
                  centre + vec3(-0.08f + 0.04f * i, 0.12f, 0.02f * (i % 2)), vec3(-25, 0, -40 + 20 * i),
                  vec3(1), hair);
        return m.Build(Shading::Flat);
    });
}

}  // namespace content::skins
