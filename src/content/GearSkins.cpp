// Jetpacks and hats: a model each, the templates cloned onto the avatar, and the hat icons.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "content/Kit.h"
#include "content/Looks.h"
#include "content/Skins.h"
#include "cosmetics/SkinChange.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Sprites.h"
#include "run/JetapackFxController.h"

using engine::GameObject;
using engine::MeshBuilder;
using engine::ModelBuilder;
using engine::Shading;
using glm::vec2;
using glm::vec3;
using glm::vec4;

namespace content::skins {
namespace {

namespace c = looks::color;

constexpr vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1};
}
constexpr vec4 kGold = Rgb(1.0f, 0.78f, 0.2f), kBlack = Rgb(0.1f, 0.1f, 0.12f),
               kBottle = Rgb(0.3f, 0.75f, 0.45f);
constexpr vec4 kBlueFlame = Rgb(0.35f, 0.7f, 1.0f), kGreenFlame = Rgb(0.5f, 1.0f, 0.4f),
               kPinkFlame = Rgb(1.0f, 0.4f, 0.9f);

// Nozzles of a jetpack in its own space (the pack centred on the origin, the flames going down).
struct JetpackRow {
    const char* name;
    // One flame is drawn at each entry, so these points have to follow the lower ends of the model
    // that MakeJetpack builds for the same index.
    std::vector<vec3> nozzles;
    // Colour of the outer flame cone only; the inner core is yellow for every pack.
    vec4 flame;
};
// Row n here and case n in MakeJetpack describe the same pack. Raising kJetpackCount without
// adding a row leaves a null name, which BuildJetpack appends to a string; without a new case the
// pack gets the golden model.
const JetpackRow kJetpacks[kJetpackCount] = {
    {"Twin", {{-0.09f, -0.23f, 0}, {0.09f, -0.23f, 0}}, c::kFlame},
    {"Barrel", {{0, -0.27f, 0}}, c::kFlame},
    {"Wings", {{-0.12f, -0.2f, 0}, {0.12f, -0.2f, 0}}, c::kFlame},
    {"Rocket", {{0, -0.33f, 0}}, kBlueFlame},
    {"Quad",
     {{-0.1f, -0.22f, 0.05f}, {0.1f, -0.22f, 0.05f}, {-0.1f, -0.22f, -0.07f}, {0.1f, -0.22f, -0.07f}},
     c::kFlame},
    {"Bottle", {{0, -0.3f, 0}}, kGreenFlame},
    {"Turbine", {{-0.16f, -0.16f, 0}, {0.16f, -0.16f, 0}}, kBlueFlame},
    {"Golden", {{-0.12f, -0.24f, 0}, {0, -0.28f, 0}, {0.12f, -0.24f, 0}}, kPinkFlame},
};

// Assembles pack n from primitives placed by their centres, so stacked parts touch when the offset
// is the sum of the half heights: the Twin cone, 0.12 tall, sits at 0.23 + 0.06 = 0.29 on a tube
// 0.46 tall. Any n outside 0 to 6 yields the golden pack; JetpackLook clamps before calling.
MeshPtr MakeJetpack(int n) {
    ModelBuilder m;
    // The named pointer keeps the mesh alive for the reference below; a reference bound straight
    // to the dereferenced temporary would dangle after this statement.
    const auto strapMesh = MeshBuilder::Box({0.3f, 0.3f, 0.08f});
    const engine::Mesh& strap = *strapMesh;
    switch (n) {
        case 0:
            for (float x : {-0.09f, 0.09f}) {
                m.Add(*MeshBuilder::Cylinder(0.09f, 0.46f, 10), vec3(x, 0, 0), vec3(0), vec3(1), c::kMetal);
                m.Add(*MeshBuilder::Cone(0.09f, 0.12f, 10), vec3(x, 0.29f, 0), vec3(0), vec3(1), c::kRed);
            }
            m.Add(strap, vec3(0, 0.02f, 0.1f), vec3(0), vec3(1), c::kDark);
            break;
        case 1:  // one fat barrel with bands
            m.Add(*MeshBuilder::Cylinder(0.17f, 0.48f, 12), vec3(0), vec3(0), vec3(1), c::kOrange);
            for (float y : {-0.16f, 0.16f})
                m.Add(*MeshBuilder::Torus(0.17f, 0.025f, 12, 4), vec3(0, y, 0), vec3(0), vec3(1), c::kDark);
            m.Add(*MeshBuilder::Frustum(0.1f, 0.06f, 0.06f, 10), vec3(0, -0.26f, 0), vec3(0), vec3(1),
                  c::kDark);
            break;
        case 2:  // a flat pack with swept wings
            m.Add(*MeshBuilder::RoundedBox({0.28f, 0.4f, 0.14f}, 0.04f, 1), vec3(0), vec3(0), vec3(1),
                  c::kBlue);
            // Multiplying x by s mirrors the outline and its offset. The wing root at 0.12 lies
            // inside the pack, whose half width is 0.14, so no gap shows; the tip reaches 0.12 +
            // 0.42 = 0.54.
            for (float s : {-1.0f, 1.0f})
                m.Add(*MeshBuilder::Extrude({{0, 0.1f}, {0.42f * s, 0.22f}, {0.38f * s, 0.12f}, {0, -0.1f}},
                                            0.03f),
                      vec3(0.12f * s, 0, -0.02f), vec3(0), vec3(1), c::kWhite);
            for (float x : {-0.12f, 0.12f})
                m.Add(*MeshBuilder::Cylinder(0.05f, 0.08f, 8), vec3(x, -0.18f, 0), vec3(0), vec3(1),
                      c::kDark);
            break;
        case 3:  // a tall rocket with fins
            m.Add(*MeshBuilder::Cylinder(0.1f, 0.5f, 12), vec3(0, 0, 0), vec3(0), vec3(1), c::kWhite);
            m.Add(*MeshBuilder::Cone(0.1f, 0.22f, 12), vec3(0, 0.36f, 0), vec3(0), vec3(1), c::kRed);
            for (int i = 0; i < 3; ++i)
                m.Add(*MeshBuilder::Box({0.02f, 0.16f, 0.14f}), vec3(0, -0.2f, 0), vec3(0, 120.0f * i, 0),
                      vec3(1, 1, 1), c::kRed);
            m.Add(*MeshBuilder::Box({0.04f, 0.16f, 0.12f}), vec3(0.0f, -0.2f, 0.0f), vec3(0, 0, 0),
                  vec3(4.5f, 1, 0.3f), c::kRed);
            break;
        case 4:  // four small tanks
            // The same x and z values as the four nozzles of the Quad row, so each tank has its
            // flame below it. The box that joins them sits at z = -0.01, midway between 0.05 and
            // -0.07.
            for (float x : {-0.1f, 0.1f})
                for (float z : {0.05f, -0.07f})
                    m.Add(*MeshBuilder::Capsule(0.06f, 0.4f, 8, 2), vec3(x, 0, z), vec3(0), vec3(1),
                          c::kGreen);
            m.Add(*MeshBuilder::Box({0.34f, 0.06f, 0.22f}), vec3(0, 0.08f, -0.01f), vec3(0), vec3(1),
                  c::kDark);
            break;
        case 5:  // a soda bottle
            // Body, shoulder and cap meet end to end: the body's top is at -0.06 + 0.17 = 0.11,
            // the shoulder runs from there to 0.25, and the cap starts at 0.25.
            m.Add(*MeshBuilder::Cylinder(0.12f, 0.34f, 12), vec3(0, -0.06f, 0), vec3(0), vec3(1), kBottle);
            m.Add(*MeshBuilder::Frustum(0.12f, 0.04f, 0.14f, 12), vec3(0, 0.18f, 0), vec3(0), vec3(1),
                  kBottle);
            m.Add(*MeshBuilder::Cylinder(0.05f, 0.06f, 10), vec3(0, 0.28f, 0), vec3(0), vec3(1), c::kRed);
            // The label's radius is 0.005 larger than the bottle's; at an equal radius the two
            // surfaces would coincide and flicker.
            m.Add(*MeshBuilder::Cylinder(0.125f, 0.1f, 12), vec3(0, -0.04f, 0), vec3(0), vec3(1), c::kWhite);
            break;
        case 6:  // two horizontal turbines with intakes
            for (float x : {-0.16f, 0.16f}) {
                m.Add(*MeshBuilder::Cylinder(0.09f, 0.34f, 12), vec3(x, 0, 0), vec3(0), vec3(1), c::kDark);
                // Half of the 0.34 tall cylinder is 0.17, so the ring lies on its upper rim,
                // opposite the flame.
                m.Add(*MeshBuilder::Torus(0.09f, 0.03f, 12, 4), vec3(x, 0.17f, 0), vec3(0), vec3(1),
                      c::kMetal);
            }
            m.Add(*MeshBuilder::Box({0.26f, 0.2f, 0.1f}), vec3(0, 0.02f, 0.02f), vec3(0), vec3(1),
                  c::kYellow);
            break;
        default:  // golden pack with a halo
            m.Add(*MeshBuilder::RoundedBox({0.34f, 0.42f, 0.16f}, 0.06f, 1), vec3(0), vec3(0), vec3(1),
                  kGold);
            // An unturned torus lies flat, like the barrel's bands; the 90 degrees about x stand
            // the ring upright behind the pack's face.
            m.Add(*MeshBuilder::Torus(0.24f, 0.03f, 16, 4), vec3(0, 0.12f, -0.04f), vec3(90, 0, 0), vec3(1),
                  kGold);
            m.Add(*MeshBuilder::Icosphere(0.06f, 0), vec3(0, 0.05f, -0.09f), vec3(0), vec3(1), c::kPink);
            for (float x : {-0.12f, 0.0f, 0.12f})
                m.Add(*MeshBuilder::Cone(0.05f, 0.08f, 8), vec3(x, -0.22f, 0), vec3(180, 0, 0), vec3(1),
                      kGold);
            break;
    }
    return m.Build(Shading::Flat);
}

// Builds one mesh holding the flames of all nozzles of pack n. It indexes the table without a
// check, so n must already be clamped, as BuildJetpack does.
MeshPtr FlameLook(int n, float scale) {
    // The scale is part of the key because the throttle and ignition flames of one pack are
    // different meshes; without it the second request would get the first one's size.
    return looks::Cached("jetpack.flame." + std::to_string(n) + "." + std::to_string(scale), [n, scale] {
        ModelBuilder m;
        const JetpackRow& row = kJetpacks[n];
        for (const vec3& at : row.nozzles) {
            // Turned 180 degrees, the cone points down, and lowering it by half its length puts
            // its base on the nozzle. At scale 1 it reaches 0.5 below the nozzle, at 1.8 it
            // reaches 0.9.
            m.Add(*MeshBuilder::Cone(0.08f * scale, 0.5f * scale, 8), at - vec3(0, 0.25f * scale, 0),
                  vec3(180, 0, 0), vec3(1), row.flame);
            m.Add(*MeshBuilder::Cone(0.04f * scale, 0.3f * scale, 6), at - vec3(0, 0.15f * scale, 0),
                  vec3(180, 0, 0), vec3(1), c::kYellow);
        }
        return m.Build(Shading::Flat);
    });
}

// --- Hats ----------------------------------------------------------------------------------

MeshPtr MakeHat(int hat) {
    // Hats stand round the y axis with the brim or band near y = 0 and the front at +z, the side
    // MakeHatIcon turns to the viewer. Regular hats count up from 0 and VIP hats down from -1; an
    // index without a case gets the wizard hat.
    ModelBuilder m;
    switch (hat) {
        case 0:  // cap
            m.Add(*MeshBuilder::Sphere(0.145f, 10, 5), vec3(0, 0, 0), vec3(0), vec3(1, 0.62f, 1.05f),
                  c::kRed);
            m.Add(*MeshBuilder::Box({0.22f, 0.02f, 0.16f}), vec3(0, -0.01f, 0.16f), vec3(-6, 0, 0), vec3(1),
                  c::kRed);
            // The dome is squashed to 0.145 * 0.62 = 0.09 high, which is where the button sits.
            m.Add(*MeshBuilder::Sphere(0.02f, 6, 4), vec3(0, 0.09f, 0), vec3(0), vec3(1), c::kWhite);
            break;
        case 1:  // cowboy hat
            m.Add(*MeshBuilder::Cylinder(0.28f, 0.025f, 14), vec3(0, 0, 0), vec3(0), vec3(1, 1, 0.85f),
                  c::kWood);
            m.Add(*MeshBuilder::Frustum(0.14f, 0.11f, 0.16f, 10), vec3(0, 0.08f, 0), vec3(0), vec3(1),
                  c::kWood);
            m.Add(*MeshBuilder::Cylinder(0.142f, 0.03f, 10), vec3(0, 0.02f, 0), vec3(0), vec3(1), c::kDark);
            break;
        case 2:  // top hat
            m.Add(*MeshBuilder::Cylinder(0.2f, 0.02f, 14), vec3(0, 0, 0), vec3(0), vec3(1), kBlack);
            m.Add(*MeshBuilder::Cylinder(0.12f, 0.3f, 12), vec3(0, 0.15f, 0), vec3(0), vec3(1), kBlack);
            m.Add(*MeshBuilder::Cylinder(0.122f, 0.05f, 12), vec3(0, 0.04f, 0), vec3(0), vec3(1), c::kRed);
            break;
        case 3:  // party cone
            m.Add(*MeshBuilder::Cone(0.11f, 0.34f, 10), vec3(0, 0.15f, 0), vec3(0), vec3(1), c::kPurple);
            m.Add(*MeshBuilder::Torus(0.07f, 0.015f, 10, 4), vec3(0, 0.1f, 0), vec3(0), vec3(1), c::kYellow);
            m.Add(*MeshBuilder::Icosphere(0.04f, 1), vec3(0, 0.33f, 0), vec3(0), vec3(1), c::kYellow);
            break;
        case 4:  // beanie with a pompom
            m.Add(*MeshBuilder::Sphere(0.145f, 10, 6), vec3(0, 0.02f, 0), vec3(0), vec3(1, 0.8f, 1),
                  c::kTeal);
            m.Add(*MeshBuilder::Torus(0.135f, 0.03f, 12, 4), vec3(0, -0.01f, 0), vec3(0), vec3(1), c::kWhite);
            m.Add(*MeshBuilder::Icosphere(0.06f, 1), vec3(0, 0.16f, 0), vec3(0), vec3(1), c::kWhite);
            break;
        case 5:  // viking helmet
            m.Add(*MeshBuilder::Sphere(0.15f, 10, 6), vec3(0, 0, 0), vec3(0), vec3(1, 0.75f, 1), c::kMetal);
            // s mirrors both the position and the lean: -50 degrees about z tips the right horn
            // towards +x, +50 tips the left one towards -x.
            for (float s : {-1.0f, 1.0f}) {
                m.Add(*MeshBuilder::Cone(0.04f, 0.2f, 8), vec3(0.19f * s, 0.1f, 0), vec3(0, 0, -50 * s),
                      vec3(1), c::kWhite);
            }
            m.Add(*MeshBuilder::Box({0.04f, 0.14f, 0.02f}), vec3(0, 0.0f, 0.14f), vec3(0), vec3(1), kGold);
            break;
        case 6:  // chef's toque
            m.Add(*MeshBuilder::Cylinder(0.12f, 0.14f, 12), vec3(0, 0.06f, 0), vec3(0), vec3(1), c::kWhite);
            // Five balls at 72 degree steps close the circle; the larger ball after the loop fills
            // the middle.
            for (int i = 0; i < 5; ++i) {
                const float a = glm::radians(72.0f * i);
                m.Add(*MeshBuilder::Icosphere(0.08f, 1),
                      vec3(std::cos(a) * 0.07f, 0.18f, std::sin(a) * 0.07f), vec3(0), vec3(1), c::kWhite);
            }
            m.Add(*MeshBuilder::Icosphere(0.09f, 1), vec3(0, 0.22f, 0), vec3(0), vec3(1), c::kWhite);
            break;
        case 7:  // propeller cap
            m.Add(*MeshBuilder::Sphere(0.14f, 10, 5), vec3(0), vec3(0), vec3(1, 0.6f, 1), c::kYellow);
            // Narrow copies of the dome form the coloured stripes. The 1.01 depth lifts them just
            // outside the yellow dome, which would otherwise share their surface along the middle.
            // Even turns are blue, odd turns red.
            for (int i = 0; i < 4; ++i)
                m.Add(*MeshBuilder::Sphere(0.14f, 8, 4), vec3(0, 0, 0), vec3(0, 90.0f * i, 0),
                      vec3(0.33f, 0.6f, 1.01f), i % 2 ? c::kRed : c::kBlue);
            m.Add(*MeshBuilder::Cylinder(0.01f, 0.1f, 5), vec3(0, 0.12f, 0), vec3(0), vec3(1), c::kDark);
            m.Add(*MeshBuilder::Box({0.36f, 0.01f, 0.05f}), vec3(0, 0.17f, 0), vec3(0, 30, 0), vec3(1),
                  c::kRed);
            m.Add(*MeshBuilder::Box({0.05f, 0.01f, 0.36f}), vec3(0, 0.17f, 0), vec3(0, 30, 0), vec3(1),
                  c::kBlue);
            break;
        case -1:  // VIP: jewelled crown
            m.Add(*MeshBuilder::Cylinder(0.14f, 0.1f, 10), vec3(0, 0.04f, 0), vec3(0), vec3(1), kGold);
            for (int i = 0; i < 6; ++i) {
                const float a = glm::radians(60.0f * i);
                // The band's top is at 0.04 + 0.05 = 0.09, and a spike 0.12 tall centred at 0.15
                // starts exactly there.
                m.Add(*MeshBuilder::Cone(0.045f, 0.12f, 4),
                      vec3(std::cos(a) * 0.12f, 0.15f, std::sin(a) * 0.12f), vec3(0), vec3(1), kGold);
                // Radius 0.142 puts the jewel's centre just outside the band's 0.14, so about half
                // of it shows.
                m.Add(*MeshBuilder::Icosphere(0.025f, 0),
                      vec3(std::cos(a) * 0.142f, 0.05f, std::sin(a) * 0.142f), vec3(0), vec3(1),
                      i % 2 ? c::kRed : c::kBlue);
            }
            break;
        default:  // VIP: wizard hat with stars
            m.Add(*MeshBuilder::Cylinder(0.24f, 0.02f, 14), vec3(0, 0, 0), vec3(0), vec3(1), c::kPurple);
            m.Add(*MeshBuilder::Cone(0.14f, 0.44f, 10), vec3(0, 0.22f, 0), vec3(-12, 0, 0), vec3(1),
                  c::kPurple);
            // Steps of 1.7 radians, about 97 degrees, wind the stars round the cone while they
            // climb from 0.08 to 0.29.
            for (int i = 0; i < 4; ++i)
                m.Add(*MeshBuilder::Icosphere(0.03f, 0),
                      vec3(0.09f * std::cos(i * 1.7f), 0.08f + 0.07f * i, 0.09f * std::sin(i * 1.7f) + 0.02f),
                      vec3(0), vec3(1), kGold);
            break;
    }
    // Each part's colour ends up in the mesh's vertex colours, where MakeHatIcon picks it up
    // again.
    return m.Build(Shading::Flat);
}

// --- Hat icons -----------------------------------------------------------------------------

// Signed distance from p to triangle abc (negative inside), in the plane.
float TriangleDistance(vec2 p, vec2 a, vec2 b, vec2 c) {
    // Distance from p to the segment uv: t is the projection of p onto it, clamped so that points
    // past an end measure to that end. The 1e-9 floor avoids a division by zero when u equals v.
    auto edge = [&](vec2 u, vec2 v) {
        const vec2 e = v - u, w = p - u;
        const float t = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
        return glm::length(w - e * t);
    };
    const float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
    auto side = [&](vec2 u, vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    // p is inside when it lies on the same side of all three edges. Both signs are accepted
    // because the winding may be either way. For (0,0), (4,0), (0,4) and p = (1,1) the sides are
    // 4, 8 and 4 and the nearest edge is 1 away, so the result is -1.
    const bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
}

struct Flat2D {
    std::vector<std::array<vec2, 3>> triangles;  // in sprite pixels
};

// The hat seen from the front and a little above, drawn as flat shapes: one layer per colour
// and light (faces towards the light are brighter), back to front, over a dark outline.
std::unique_ptr<engine::Sprite> MakeHatIcon(int hat) {
    const MeshPtr mesh = HatLook(hat);
    const float size = 96;
    // Turning 205 degrees about y brings the front, +z, round to the viewer at -z, slightly off
    // centre; the -20 degrees about x then tip the top towards the viewer.
    const glm::mat3 view = glm::mat3_cast(glm::angleAxis(glm::radians(-20.0f), vec3(1, 0, 0)) *
                                          glm::angleAxis(glm::radians(205.0f), vec3(0, 1, 0)));
    const vec3 light = glm::normalize(vec3(-0.4f, 0.8f, 0.6f));
    // Triangles of one final colour, which become a single sprite layer. depth is a sum while
    // triangles are collected and a mean afterwards.
    struct Group {
        vec4 color;
        float depth = 0;
        int count = 0;
        Flat2D flat;
    };
    std::vector<Group> groups;
    Flat2D all;
    vec2 low(1e9f), high(-1e9f);
    std::vector<vec3> projected(mesh->vertices.size());
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        projected[i] = view * mesh->vertices[i];
        low = glm::min(low, vec2(projected[i]));
        high = glm::max(high, vec2(projected[i]));
    }
    const float span = std::max(high.x - low.x, high.y - low.y);
    // Fits the longer side into 80 of the 96 pixels, leaving 8 on each side for the grown outline.
    // A span of 0.5 gives 160 pixels per unit; the floor keeps an empty or flat extent from
    // dividing by zero or going negative.
    const float scale = (size - 16) / std::max(span, 1e-3f);
    const vec2 centre = (low + high) * 0.5f;
    auto toSprite = [&](const vec3& p) { return (vec2(p) - centre) * scale + vec2(size * 0.5f); };
    for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        const std::uint32_t ia = mesh->triangles[t], ib = mesh->triangles[t + 1], ic = mesh->triangles[t + 2];
        const vec3 a = projected[ia], b = projected[ib], cc = projected[ic];
        const vec3 normal = glm::cross(b - a, cc - a);
        if (normal.z > 0) continue;  // faces away (towards +z, away from the viewer at -z)
        // Rotating both vectors leaves their dot product unchanged, so the light is fixed to the
        // hat and the view angle does not alter the shading.
        const float lit = glm::dot(glm::normalize(view * glm::cross(mesh->vertices[ib] - mesh->vertices[ia],
                                                                    mesh->vertices[ic] - mesh->vertices[ia])),
                                   view * light);
        const vec4 base = mesh->colors.empty() ? vec4(1) : mesh->colors[ia];
        // Two light levels only, so each base colour yields at most two groups. Red at 0.93 stays
        // 0.93 when lit and becomes 0.67 in shade.
        const vec4 color = vec4(glm::vec3(base) * (lit > 0.3f ? 1.0f : 0.72f), 1);
        Group* g = nullptr;
        for (auto& existing : groups)
            if (glm::all(glm::lessThan(glm::abs(existing.color - color), vec4(0.02f)))) g = &existing;
        if (!g) {
            // May reallocate the vector, so g is looked up again for each triangle and never kept.
            groups.push_back(Group{color, 0, 0, {}});
            g = &groups.back();
        }
        const std::array<vec2, 3> tri{toSprite(a), toSprite(b), toSprite(cc)};
        g->flat.triangles.push_back(tri);
        g->depth += (a.z + b.z + cc.z) / 3;
        ++g->count;
        all.triangles.push_back(tri);
    }
    // Painter's order: the farthest colour first (larger z is farther from a viewer at -z).
    for (auto& g : groups) g.depth /= std::max(g.count, 1);
    // Whole groups are sorted, not single triangles, so the mean depth decides which colour covers
    // another. Groups of equal depth keep the order in which they were found.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.depth > b.depth; });

    // Turns a triangle list into a distance function for the union of its triangles. The closure
    // shares ownership, so copies of it reuse one list and it outlives this call.
    auto field = [](std::shared_ptr<const Flat2D> flat) {
        return [flat](vec2 p) {
            float d = 1e9f;
            for (const auto& t : flat->triangles) d = std::min(d, TriangleDistance(p, t[0], t[1], t[2]));
            return d;
        };
    };
    std::vector<engine::Sprite::Shape> shapes;
    std::vector<engine::SpriteLayer> layers;
    // Shape 0 is the whole silhouette, used by the outline layer alone; the colour groups follow
    // from 1.
    shapes.push_back(field(std::make_shared<const Flat2D>(std::move(all))));
    engine::SpriteLayer outline;
    outline.shape = 0;
    outline.color = outline.colorBottom = vec4(0.16f, 0.12f, 0.18f, 1);
    outline.grow = 3;
    layers.push_back(outline);
    for (auto& g : groups) {
        engine::SpriteLayer l;
        // Has to be read before the push below, while the size is still the index the new shape
        // will get.
        l.shape = static_cast<int>(shapes.size());
        l.color = l.colorBottom = g.color;
        layers.push_back(l);
        shapes.push_back(field(std::make_shared<const Flat2D>(std::move(g.flat))));
    }
    return std::make_unique<engine::Sprite>(HatIconName(hat), vec2(size), std::move(shapes),
                                            std::move(layers));
}

}  // namespace

MeshPtr JetpackLook(int n) {
    // Clamping comes before the key is made, so an out-of-range index shares the mesh of the
    // nearest valid one and adds no cache entry.
    n = std::clamp(n, 0, kJetpackCount - 1);
    return looks::Cached("jetpack." + std::to_string(n), [n] { return MakeJetpack(n); });
}

// Creates the pack with two flame children and hands both to the controller on the root. n is
// clamped here as well, because the name table and FlameLook index with it directly.
GameObject* BuildJetpack(engine::Scene& s, int n) {
    n = std::clamp(n, 0, kJetpackCount - 1);
    GameObject* root = s.CreateGameObject(std::string("Jetpack.") + kJetpacks[n].name);
    looks::Show(*root, JetpackLook(n));
    GameObject* throttle = s.CreateGameObject("ThrottleFx", &root->transform());
    looks::Show(*throttle, FlameLook(n, 1));
    GameObject* ignition = s.CreateGameObject("IgnitionFx", &root->transform());
    looks::Show(*ignition, FlameLook(n, 1.8f));
    auto* fx = root->AddComponent<JetapackFxController>();
    fx->m_throttleFx = throttle;
    fx->m_ignitionFx = ignition;
    // Both flames start hidden, so a new pack shows none until something activates them.
    throttle->SetActive(false);
    ignition->SetActive(false);
    return root;
}

MeshPtr HatLook(int hat) {
    // The lower bound is negative because VIP hats run from -1 down to -kVipHatCount.
    hat = std::clamp(hat, -kVipHatCount, kHatCount - 1);
    return looks::Cached("hat." + std::to_string(hat), [hat] { return MakeHat(hat); });
}

GameObject* BuildHat(engine::Scene& s, int hat) {
    GameObject* root = s.CreateGameObject("Hat" + std::to_string(hat));
    looks::Show(*root, HatLook(hat));
    return root;
}

GameObject* BuildFlyingHat(engine::Scene& s, int hat) {
    GameObject* root = BuildHat(s, hat);
    // Sets the root only, which is enough because BuildHat adds no children. This layer does not
    // collide with the avatar or the bike, so the hat can come off without hitting them.
    root->layer(kit::kLayerGear);
    // One sphere serves every hat, whatever its shape, so all of them fly and roll alike.
    root->AddComponent<engine::SphereCollider>()->radius(SkinChange::kFlyingHatRadius);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->mass(SkinChange::kFlyingHatMass);
    body->drag(SkinChange::kFlyingHatDrag);
    return root;
}

std::string HatIconName(int hat) {
    // VIP names count from 0: -1 gives hat_icon_vip0 and -2 gives hat_icon_vip1.
    return hat < 0 ? "hat_icon_vip" + std::to_string(-hat - 1) : "hat_icon_" + std::to_string(hat);
}

void RegisterHatIcon(int hat) {
    // The icon is drawn on demand, after this call has returned, so the lambda holds its own copy
    // of the index. MakeHatIcon names its sprite through the same function, which keeps both names
    // equal.
    engine::Sprites::RegisterLazy(HatIconName(hat), [hat] { return MakeHatIcon(hat); });
}

}  // namespace content::skins
