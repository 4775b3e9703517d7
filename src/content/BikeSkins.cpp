// The bikes: bodywork per skin, and the five levels of the frame, the handlebar and the wheels
// the workshop fits. All in the bike bones' spaces (the bike's axes; wheels and handlebar
// around their own pivots).
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/Looks.h"
#include "content/Skins.h"
#include "merge/PartPalette.h"

using engine::MeshBuilder;
using engine::ModelBuilder;
using engine::Shading;
using glm::vec3;
using glm::vec4;

namespace content::skins {
namespace {

namespace c = looks::color;
using namespace rig;

constexpr vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1};
}
constexpr vec4 kChrome = Rgb(0.85f, 0.87f, 0.9f), kGold = Rgb(1.0f, 0.78f, 0.2f),
               kMint = Rgb(0.55f, 0.9f, 0.75f);
constexpr vec4 kBlack = Rgb(0.1f, 0.1f, 0.12f), kGlass = Rgb(0.6f, 0.8f, 0.95f);

// Wheel centres in the bike's axes. They sit one radius above the road, so the tyres touch y = 0,
// and kWheelBase counts from the middle of the bike, which puts the axles 2 * kWheelBase apart.
const vec3 kRear(0, kWheelRadius, -kWheelBase), kFront(0, kWheelRadius, kWheelBase);

// Gives null when nothing was added, so a bone without bodywork gets no empty mesh. The rocket
// adds nothing to `steer`, so its steering entry is null and users of BikePieces have to allow for
// that.
MeshPtr Built(ModelBuilder& m) {
    return m.partCount() ? m.Build(Shading::Flat) : nullptr;
}

// A tube between two points of the bike, `thickness` square.
void Tube(ModelBuilder& m, vec3 a, vec3 b, float thickness, const vec4& color) {
    // The box is made along z, then pitched about x until z points from a to b. Straight ahead, d
    // = (0, 0, 1), gives pitch 0; straight up, d = (0, 1, 0), gives atan2(-1, 0) = -90 degrees,
    // which swings +z to +y. The pitch comes from y and z alone, so the ends need the same x for
    // the box to meet both.
    const vec3 d = b - a;
    const float len = glm::length(d);
    const float pitch = glm::degrees(std::atan2(-d.y, d.z));
    m.Add(*MeshBuilder::Box({thickness, thickness, len}), (a + b) * 0.5f, vec3(pitch, 0, 0), vec3(1), color);
}

// Lays flat slats along an arc around a wheel centre. Angles are degrees from straight ahead: 0 is
// in front of the axle, 90 above it, 180 behind it.
void Fender(ModelBuilder& m, vec3 wheel, float from, float to, float width, const vec4& color) {
    // `to` is exclusive and the step is fixed, so 60 to 150 gives slats at 60, 85, 110 and 135.
    for (float a = from; a < to; a += 25) {
        const float r = glm::radians(a);
        // At 90 degrees the pitch is 0 and the slat lies flat over the wheel; at 0 it is 90 and
        // the slat stands upright in front. The slats thus follow the tyre's curve, with their
        // centres 6 cm outside it.
        m.Add(*MeshBuilder::Box({width, 0.025f, 0.16f}),
              wheel + vec3(0, std::sin(r), std::cos(r)) * (kWheelRadius + 0.06f), vec3(-a + 90, 0, 0),
              vec3(1), color);
    }
}

// MakeBike takes paint and trim from here, while the shape comes from its switch. The length is a
// figure for BikeLength and does not scale the meshes.
struct BikeRow {
    const char* name;
    vec4 paint, trim;
    float length;  // m
};
// The index is the skin number and also the case in MakeBike's switch, so rows and cases have to
// keep the same order. A new row needs its own case, because a number the switch does not list
// gets the rocket's bodywork.
const BikeRow kBikes[kBikeCount] = {
    {"Classic", c::kOrange, kBlack, 1.6f}, {"Chopper", Rgb(0.55f, 0.12f, 0.15f), kChrome, 1.8f},
    {"Sport", c::kRed, c::kWhite, 1.7f},   {"Dirt", c::kBlue, c::kWhite, 1.6f},
    {"Scooter", kMint, c::kWhite, 1.5f},   {"Cargo", c::kWood, c::kDark, 1.8f},
    {"Police", c::kWhite, c::kBlue, 1.7f}, {"Rocket", c::kPurple, c::kYellow, 1.8f},
};

// Fills one builder for each bone that moves by itself: `body` in the bike's axes, `steer` around
// the handlebar's pivot, `pedals` around the crank. Wheel entries are not set here, since
// PartPieces supplies them. n must be a valid row, which BikePieces ensures.
std::array<MeshPtr, kBikeBoneCount> MakeBike(int n) {
    const BikeRow& r = kBikes[n];
    ModelBuilder body, steer, pedals;
    auto seat = [&](vec3 at, vec3 size, const vec4& col) {
        body.Add(*MeshBuilder::RoundedBox(size, 0.03f, 1), at, vec3(0), vec3(1), col);
    };
    // What goes into `steer` turns with the handlebar and is measured from its pivot, so its
    // heights are small or negative where the body's count from the road. The classic lamp's y of
    // -0.08 hangs 8 cm below the pivot.
    switch (n) {
        case 0:  // a round tank, a flat seat, short fenders
            body.Add(*MeshBuilder::RoundedBox({0.22f, 0.16f, 0.36f}, 0.06f, 1), vec3(0, 0.8f, 0.12f),
                     vec3(-8, 0, 0), vec3(1), r.paint);
            seat(vec3(0, 0.94f, -0.22f), {0.2f, 0.06f, 0.3f}, r.trim);
            Fender(body, kRear, 60, 150, 0.14f, r.paint);
            Fender(body, kFront - vec3(0, 0, 0), 40, 120, 0.12f, r.paint);
            // Cylinders are made standing along y. A pitch of 90 lays the axis forward, so the
            // lamp's round face looks ahead.
            steer.Add(*MeshBuilder::Cylinder(0.07f, 0.05f, 10), vec3(0, -0.08f, 0.08f), vec3(90, 0, 0),
                      vec3(1), c::kYellow);
            break;
        case 1:  // chopper: teardrop tank, long low seat, sissy bar, pipes
            body.Add(*MeshBuilder::Sphere(0.14f, 10, 6), vec3(0, 0.82f, 0.16f), vec3(0),
                     vec3(0.9f, 0.8f, 1.7f), r.paint);
            seat(vec3(0, 0.86f, -0.26f), {0.24f, 0.06f, 0.46f}, kBlack);
            for (float x : {-0.1f, 0.1f}) {
                Tube(body, vec3(x, 0.86f, -0.5f), vec3(x, 1.35f, -0.58f), 0.03f, r.trim);
                // x * 1.8 puts the pipes at 0.18 on either side, outside the posts at 0.1.
                body.Add(*MeshBuilder::Cylinder(0.035f, 0.9f, 8), vec3(x * 1.8f, 0.34f, -0.2f),
                         vec3(92, 0, 0), vec3(1), r.trim);
            }
            Tube(body, vec3(-0.11f, 1.35f, -0.58f), vec3(0.11f, 1.35f, -0.58f), 0.03f, r.trim);
            body.Add(*MeshBuilder::Box({0.24f, 0.03f, 0.03f}), vec3(0, 1.35f, -0.58f), vec3(0), vec3(1),
                     r.trim);
            steer.Add(*MeshBuilder::Cylinder(0.08f, 0.06f, 10), vec3(0, -0.1f, 0.1f), vec3(90, 0, 0), vec3(1),
                      kChrome);
            break;
        case 2:  // sport: full fairing and a tail hump
            // An extruded outline lies in x and y with its depth along z. The yaw of -90 turns
            // outline x into forward z, so the point at x = 0.28 becomes the nose and the 0.34
            // depth becomes the width.
            steer.Add(*MeshBuilder::Extrude(
                          {{-0.05f, -0.4f}, {0.28f, -0.25f}, {0.22f, 0.05f}, {0.02f, 0.12f}, {-0.1f, 0.05f}},
                          0.34f, 0.02f),
                      vec3(0, 0, -0.02f), vec3(0, -90, 0), vec3(1), r.paint);
            steer.Add(*MeshBuilder::Box({0.26f, 0.16f, 0.02f}), vec3(0, 0.1f, 0.08f), vec3(-35, 0, 0),
                      vec3(1), kGlass);
            body.Add(*MeshBuilder::Extrude({{0.0f, 0.0f}, {-0.45f, 0.12f}, {-0.5f, 0.2f}, {-0.1f, 0.12f}},
                                           0.24f, 0.02f),
                     vec3(0, 0.86f, -0.05f), vec3(0, -90, 0), vec3(1), r.paint);
            body.Add(*MeshBuilder::RoundedBox({0.3f, 0.2f, 0.5f}, 0.06f, 1), vec3(0, 0.68f, 0.08f),
                     vec3(-10, 0, 0), vec3(1), r.trim);
            break;
        case 3:  // dirt: number plate, high fenders, tall seat
            steer.Add(*MeshBuilder::RoundedBox({0.26f, 0.24f, 0.04f}, 0.04f, 1), vec3(0, -0.12f, 0.1f),
                      vec3(-15, 0, 0), vec3(1), r.trim);
            steer.Add(*MeshBuilder::Box({0.05f, 0.08f, 0.02f}), vec3(0, -0.12f, 0.13f), vec3(-15, 0, 0),
                      vec3(1), kBlack);
            steer.Add(*MeshBuilder::Box({0.14f, 0.03f, 0.42f}), vec3(0, -0.3f, 0.2f), vec3(8, 0, 0), vec3(1),
                      r.trim);
            // A positive pitch drops the front end, so 18 degrees kicks the tail up by 0.55 * sin
            // 18, about 17 cm over the length.
            body.Add(*MeshBuilder::Box({0.16f, 0.03f, 0.55f}), vec3(0, 0.9f, -0.55f), vec3(18, 0, 0), vec3(1),
                     r.trim);
            seat(vec3(0, 1.0f, -0.15f), {0.16f, 0.07f, 0.5f}, r.paint);
            body.Add(*MeshBuilder::RoundedBox({0.24f, 0.18f, 0.3f}, 0.05f, 1), vec3(0, 0.85f, 0.16f),
                     vec3(-12, 0, 0), vec3(1), r.paint);
            break;
        case 4:  // scooter: leg shield, floorboard, round rear body
            steer.Add(*MeshBuilder::RoundedBox({0.4f, 0.6f, 0.06f}, 0.05f, 1), vec3(0, -0.38f, -0.06f),
                      vec3(-12, 0, 0), vec3(1), r.paint);
            steer.Add(*MeshBuilder::Cylinder(0.08f, 0.05f, 10), vec3(0, 0.02f, 0.06f), vec3(90, 0, 0),
                      vec3(1), c::kYellow);
            body.Add(*MeshBuilder::Box({0.34f, 0.05f, 0.5f}), vec3(0, 0.42f, 0.05f), vec3(0), vec3(1),
                     r.trim);
            body.Add(*MeshBuilder::Sphere(0.25f, 12, 7), vec3(0, 0.68f, -0.4f), vec3(0),
                     vec3(1.1f, 0.9f, 1.4f), r.paint);
            seat(vec3(0, 0.93f, -0.32f), {0.24f, 0.07f, 0.4f}, kBlack);
            break;
        case 5:  // cargo: a crate on the back, a basket in front
            body.Add(*MeshBuilder::Box({0.5f, 0.38f, 0.42f}), vec3(0, 1.12f, -0.48f), vec3(0), vec3(1),
                     r.paint);
            body.Add(*MeshBuilder::Box({0.52f, 0.05f, 0.44f}), vec3(0, 1.32f, -0.48f), vec3(0), vec3(1),
                     r.trim);
            // The strap and the lid are both 0.44 deep. The z scale of 1.01 makes the strap 0.444,
            // so their end faces do not share a plane and flicker.
            body.Add(*MeshBuilder::Box({0.06f, 0.4f, 0.44f}), vec3(0, 1.12f, -0.48f), vec3(0),
                     vec3(1, 1, 1.01f), c::kYellow);
            seat(vec3(0, 0.93f, -0.18f), {0.2f, 0.06f, 0.26f}, kBlack);
            for (float x : {-0.15f, 0.15f})
                steer.Add(*MeshBuilder::Box({0.02f, 0.22f, 0.3f}), vec3(x, -0.14f, 0.2f), vec3(0), vec3(1),
                          r.trim);
            for (float z : {0.05f, 0.35f})
                steer.Add(*MeshBuilder::Box({0.32f, 0.22f, 0.02f}), vec3(0, -0.14f, z), vec3(0), vec3(1),
                          r.trim);
            break;
        case 6:  // police: white body, blue stripe, light bar, windshield
            body.Add(*MeshBuilder::RoundedBox({0.3f, 0.2f, 0.46f}, 0.06f, 1), vec3(0, 0.78f, 0.1f),
                     vec3(-6, 0, 0), vec3(1), r.paint);
            // Shares the body's pitch and is 1 cm wider and longer, so the stripe stands 5 mm out
            // of the paint all round.
            body.Add(*MeshBuilder::Box({0.31f, 0.05f, 0.47f}), vec3(0, 0.76f, 0.1f), vec3(-6, 0, 0), vec3(1),
                     r.trim);
            body.Add(*MeshBuilder::Box({0.36f, 0.26f, 0.3f}), vec3(0, 0.9f, -0.62f), vec3(0), vec3(1),
                     r.paint);
            seat(vec3(0, 0.95f, -0.25f), {0.24f, 0.07f, 0.34f}, kBlack);
            body.Add(*MeshBuilder::Cylinder(0.015f, 0.5f, 5), vec3(0, 1.25f, -0.7f), vec3(0), vec3(1),
                     c::kDark);
            body.Add(*MeshBuilder::Box({0.12f, 0.08f, 0.08f}), vec3(-0.07f, 1.52f, -0.7f), vec3(0), vec3(1),
                     c::kRed);
            body.Add(*MeshBuilder::Box({0.12f, 0.08f, 0.08f}), vec3(0.07f, 1.52f, -0.7f), vec3(0), vec3(1),
                     c::kBlue);
            steer.Add(*MeshBuilder::Box({0.4f, 0.32f, 0.02f}), vec3(0, 0.16f, 0.02f), vec3(-20, 0, 0),
                      vec3(1), kGlass);
            break;
        default:  // rocket: side boosters with fins
            // The booster is 0.8 long around z = -0.15, so it spans -0.55 to 0.25. The nose cone
            // points ahead from the front end, and the flame cone, pitched -90, points back from
            // the rear.
            for (float x : {-0.22f, 0.22f}) {
                body.Add(*MeshBuilder::Cylinder(0.09f, 0.8f, 10), vec3(x, 0.62f, -0.15f), vec3(90, 0, 0),
                         vec3(1), r.paint);
                body.Add(*MeshBuilder::Cone(0.09f, 0.2f, 10), vec3(x, 0.62f, 0.35f), vec3(90, 0, 0), vec3(1),
                         r.trim);
                body.Add(*MeshBuilder::Box({0.02f, 0.2f, 0.16f}), vec3(x, 0.76f, -0.48f), vec3(0), vec3(1),
                         r.trim);
                body.Add(*MeshBuilder::Cone(0.07f, 0.16f, 8), vec3(x, 0.62f, -0.62f), vec3(-90, 0, 0),
                         vec3(1), c::kOrange);
            }
            seat(vec3(0, 0.93f, -0.22f), {0.22f, 0.06f, 0.34f}, c::kDark);
            body.Add(*MeshBuilder::RoundedBox({0.22f, 0.16f, 0.34f}, 0.06f, 1), vec3(0, 0.8f, 0.12f),
                     vec3(-8, 0, 0), vec3(1), r.paint);
            break;
    }
    // Cranks and pedals, in the trim colour.
    pedals.Add(*MeshBuilder::Cylinder(0.05f, 0.1f, 8), vec3(0), vec3(0, 0, 90), vec3(1), c::kMetal);
    // s flips x and y together, which sets the two cranks half a turn apart: one side hangs at y =
    // -0.08 while the other stands at 0.08. The mesh is centred on the pivot so that it can spin
    // there.
    for (float s : {-1.0f, 1.0f}) {
        pedals.Add(*MeshBuilder::Box({0.025f, 0.2f, 0.03f}), vec3(0.08f * s, -0.08f * s, 0), vec3(0), vec3(1),
                   c::kMetal);
        pedals.Add(*MeshBuilder::Box({0.1f, 0.025f, 0.07f}), vec3(0.12f * s, -0.17f * s, 0), vec3(0), vec3(1),
                   r.trim);
    }
    std::array<MeshPtr, kBikeBoneCount> out;
    out[kBody] = Built(body);
    out[kSteeringBone] = Built(steer);
    out[kPedals] = Built(pedals);
    return out;
}

// A part's level wears the same paint on the bike as on the workshop board.
vec4 LevelColor(int level) {
    return Davizuz::Merge::PartPalette::Paint(level);
}
// LevelColor passes the level straight to Paint, so the palette and the bike must have the same
// number of levels.
static_assert(Davizuz::Merge::PartPalette::kLevels == kPartLevels);

// Levels build on each other: the tests below use >=, so a level keeps the tubes of the levels
// under it and adds its own. Five tubes are there from level 0, so the mesh is never empty and
// Built is not needed.
MeshPtr Frame(int level) {
    ModelBuilder m;
    // From 0.045 at level 0 to 0.045 + 4 * 0.012 = 0.093 at level 4.
    const float t = 0.045f + 0.012f * level;
    const vec4 col = LevelColor(level);
    // The crank point comes from the rig, so the tubes keep meeting the pedals if that place is
    // moved.
    const vec3 head(0, 0.92f, 0.38f), seatTop(0, 0.9f, -0.24f), crank = kPedalsAt;
    Tube(m, head, seatTop, t, col);                                    // top tube
    Tube(m, seatTop, crank, t, col);                                   // seat tube
    Tube(m, crank, kRear, t * 0.8f, col);                              // chain stay
    Tube(m, seatTop, kRear, t * 0.8f, col);                            // seat stay
    Tube(m, head, kFront, t, col);                                     // fork
    if (level >= 1) Tube(m, head - vec3(0, 0.08f, 0), crank, t, col);  // down tube
    if (level >= 2) Tube(m, head - vec3(0, 0.2f, 0), seatTop - vec3(0, 0.2f, 0), t * 0.7f, col);
    if (level >= 3) {
        for (float x : {-0.06f, 0.06f})
            Tube(m, seatTop + vec3(x, -0.1f, 0), kRear + vec3(x, 0.05f, 0), t * 0.6f, col);
        m.Add(*MeshBuilder::Box({0.05f, 0.24f, 0.3f}), vec3(0, 0.62f, 0.05f), vec3(-30, 0, 0), vec3(1), col);
    }
    if (level >= 4)
        for (float x : {-0.09f, 0.09f}) {
            // The yaw of +90 turns outline x into backward z, so (0.35, 0.35) lands at z = -0.35
            // and y = 0.8. The plate is wide at the top and tapers to a point at y = 0.43.
            m.Add(*MeshBuilder::Extrude({{0.35f, 0.35f}, {-0.25f, 0.42f}, {0.0f, -0.02f}}, 0.015f),
                  vec3(x, 0.45f, 0), vec3(0, 90, 0), vec3(1), kChrome);
        }
    return m.Build(Shading::Flat);
}

// Built around the steering pivot. Unlike the frame's, these levels replace each other; the stem
// is the one part they share.
MeshPtr Handlebar(int level) {
    ModelBuilder m;
    const vec4 col = LevelColor(level);
    // The named variable keeps the mesh in place for as long as the reference `grip` and the
    // lambda use it.
    const auto gripMesh = MeshBuilder::Cylinder(0.03f, 0.1f, 6);
    const engine::Mesh& grip = *gripMesh;
    auto grips = [&](float x, float y, float z) {
        for (float s : {-1.0f, 1.0f}) m.Add(grip, vec3(s * x, y, z), vec3(0, 0, 90), vec3(1), kBlack);
    };
    m.Add(*MeshBuilder::Cylinder(0.03f, 0.16f, 6), vec3(0, 0.04f, 0), vec3(-18, 0, 0), vec3(1), col);  // stem
    switch (level) {
        case 0:
            m.Add(*MeshBuilder::Box({0.5f, 0.03f, 0.03f}), vec3(0, 0.12f, 0), vec3(0), vec3(1), col);
            grips(0.27f, 0.12f, 0);
            break;
        case 1:
            m.Add(*MeshBuilder::Box({0.56f, 0.035f, 0.035f}), vec3(0, 0.18f, -0.02f), vec3(0), vec3(1), col);
            for (float s : {-1.0f, 1.0f})
                Tube(m, vec3(s * 0.08f, 0.1f, 0), vec3(s * 0.08f, 0.18f, -0.02f), 0.03f, col);
            grips(0.3f, 0.18f, -0.02f);
            break;
        case 2:  // bull horns: ends bent forward and up
            m.Add(*MeshBuilder::Box({0.44f, 0.035f, 0.035f}), vec3(0, 0.13f, 0), vec3(0), vec3(1), col);
            for (float s : {-1.0f, 1.0f}) {
                Tube(m, vec3(s * 0.22f, 0.13f, 0), vec3(s * 0.26f, 0.24f, 0.18f), 0.035f, col);
                // This grip points forward along the horn, so it cannot go through `grips`, which
                // lays them across the bike.
                m.Add(grip, vec3(s * 0.26f, 0.24f, 0.2f), vec3(90, 0, 0), vec3(1), kBlack);
            }
            break;
        case 3:  // ape hangers: tall risers
            for (float s : {-1.0f, 1.0f}) {
                // The risers lean back 10 degrees and their tops lean inwards 12. Half of 0.42 up
                // from y = 0.3 brings the tops to about y = 0.5, z = -0.08, where the crossbar
                // below is placed.
                m.Add(*MeshBuilder::Box({0.035f, 0.42f, 0.035f}), vec3(s * 0.2f, 0.3f, -0.04f),
                      vec3(-10, 0, s * 12), vec3(1), col);
                Tube(m, vec3(s * 0.06f, 0.1f, 0), vec3(s * 0.17f, 0.12f, 0), 0.035f, col);
            }
            grips(0.3f, 0.5f, -0.08f);
            m.Add(*MeshBuilder::Box({0.4f, 0.03f, 0.03f}), vec3(0, 0.5f, -0.08f), vec3(0), vec3(1), col);
            break;
        default:  // wide bar with mirrors
            m.Add(*MeshBuilder::Box({0.7f, 0.04f, 0.04f}), vec3(0, 0.15f, 0), vec3(0), vec3(1), col);
            grips(0.36f, 0.15f, 0);
            for (float s : {-1.0f, 1.0f}) {
                m.Add(*MeshBuilder::Box({0.02f, 0.2f, 0.02f}), vec3(s * 0.26f, 0.25f, 0), vec3(0, 0, s * -15),
                      vec3(1), kChrome);
                m.Add(*MeshBuilder::Cylinder(0.06f, 0.02f, 10), vec3(s * 0.29f, 0.36f, 0), vec3(90, 0, 0),
                      vec3(1), kChrome);
            }
            break;
    }
    return m.Build(Shading::Flat);
}

MeshPtr Wheel(int level) {
    ModelBuilder m;
    const vec4 col = LevelColor(level);
    const float tube = 0.045f + 0.012f * level;
    // Taking the tube's radius off the ring keeps the outer edge at kWheelRadius for each level. A
    // fatter tyre grows inwards, and the bike's height stays the same.
    m.Add(*MeshBuilder::Torus(kWheelRadius - tube, tube, 16, 6), vec3(0), vec3(0, 0, 90), vec3(1), c::kDark);
    m.Add(*MeshBuilder::Torus(kWheelRadius - tube * 2.1f, 0.018f, 16, 4), vec3(0), vec3(0, 0, 90), vec3(1),
          col);
    m.Add(*MeshBuilder::Cylinder(0.06f + 0.01f * level, 0.12f, 8), vec3(0), vec3(0, 0, 90), vec3(1),
          c::kMetal);
    // The diameter inside the tyre. A bar of this length passes through the hub and makes two
    // spokes, so level 0 shows four from two bars and level 1 eight from four.
    const float spokeLength = (kWheelRadius - tube * 2) * 2;
    switch (level) {
        case 0:
            for (float a : {0.0f, 90.0f})
                m.Add(*MeshBuilder::Box({0.02f, spokeLength, 0.02f}), vec3(0), vec3(a, 0, 0), vec3(1),
                      c::kMetal);
            break;
        case 1:
            for (float a : {0.0f, 45.0f, 90.0f, 135.0f})
                m.Add(*MeshBuilder::Box({0.02f, spokeLength, 0.02f}), vec3(0), vec3(a, 0, 0), vec3(1), col);
            break;
        case 2:
            for (int i = 0; i < 5; ++i)
                m.Add(*MeshBuilder::Box({0.04f, spokeLength * 0.5f, 0.06f}),
                      vec3(0, std::cos(glm::radians(72.0f * i)), std::sin(glm::radians(72.0f * i))) *
                          spokeLength * 0.25f,
                      vec3(-72.0f * i, 0, 0), vec3(1), col);
            break;
        case 3:
            // The tyre's inner edge is at kWheelRadius - 2 * tube. A factor of 1.8 makes the disc
            // slightly larger, so its edge is buried in the tyre and no gap shows.
            m.Add(*MeshBuilder::Cylinder(kWheelRadius - tube * 1.8f, 0.05f, 14), vec3(0), vec3(0, 0, 90),
                  vec3(1), col);
            break;
        default:
            m.Add(*MeshBuilder::Cylinder(kWheelRadius - tube * 1.8f, 0.04f, 14), vec3(0), vec3(0, 0, 90),
                  vec3(1), col);
            // Knobs every 30 degrees. At 2.4 * tube they are wider than the tyre's 2 * tube, so
            // they show at both sides.
            for (int i = 0; i < 12; ++i) {
                const float a = glm::radians(30.0f * i);
                m.Add(*MeshBuilder::Box({tube * 2.4f, 0.04f, 0.05f}),
                      vec3(0, std::cos(a), std::sin(a)) * kWheelRadius, vec3(-30.0f * i, 0, 0), vec3(1),
                      c::kDark);
            }
            break;
    }
    return m.Build(Shading::Flat);
}

}  // namespace

// Builds a skin on first request and keeps it in a static table, so the returned reference stays
// valid. A number outside the table gives the Classic.
const std::array<MeshPtr, kBikeBoneCount>& BikePieces(int skin) {
    static std::array<std::array<MeshPtr, kBikeBoneCount>, kBikeCount> made;
    static std::array<bool, kBikeCount> done{};
    if (skin < 0 || skin >= kBikeCount) skin = 0;
    if (!done[static_cast<std::size_t>(skin)]) {
        made[static_cast<std::size_t>(skin)] = MakeBike(skin);
        done[static_cast<std::size_t>(skin)] = true;
    }
    return made[static_cast<std::size_t>(skin)];
}

// Part 0 is the frame, 1 the handlebar, 2 the wheels; both numbers are clamped. The array has a
// slot per bone, but just the slots of the chosen part are filled, so callers must expect null in
// the others.
const std::array<MeshPtr, kBikeBoneCount>& PartPieces(int part, int level) {
    static std::array<std::array<std::array<MeshPtr, kBikeBoneCount>, kPartLevels>, 3> made;
    part = std::clamp(part, 0, 2);
    level = std::clamp(level, 0, kPartLevels - 1);
    auto& pieces = made[static_cast<std::size_t>(part)][static_cast<std::size_t>(level)];
    if (part == 0 && !pieces[kBody]) pieces[kBody] = Frame(level);
    if (part == 1 && !pieces[kSteeringBone]) pieces[kSteeringBone] = Handlebar(level);
    // Both wheels share one mesh. They are set together, so testing the rear one is enough.
    if (part == 2 && !pieces[kRearWheel]) pieces[kRearWheel] = pieces[kFrontWheel] = Wheel(level);
    return pieces;
}

float BikeLength(int skin) {
    // Clamped to the nearest row: a negative number gives the Classic's 1.6, one past the end the
    // last row's length.
    return kBikes[std::clamp(skin, 0, kBikeCount - 1)].length;
}

}  // namespace content::skins
