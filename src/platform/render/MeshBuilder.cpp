/*
 * Generates meshes for basic solids, flat sheets and extruded outlines. A shape fills a local
 * Builder with vertices and triangles, and Done() turns that into a shared Mesh, faceted if asked.
 * Round shapes hand a profile with normals to Revolve, Frustum closes its ends with Disc, and
 * Extrude gets its caps from Triangulate. Triangles take their winding from the vertex normals, so
 * vertices must be added first, with normals that point out of the surface.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <utility>

namespace engine {
namespace {
constexpr float kPi = glm::pi<float>();

// Collects vertices and triangles; every triangle is turned so that its geometric normal
// agrees with the vertex normals it was given, which keeps the winding rule in one place.
struct Builder {
    Mesh m;

    // The normal may have any length except zero, as it is normalised here. The returned index is
    // what Tri and QuadTri expect.
    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n) {
        m.vertices.push_back(p);
        m.normals.push_back(glm::normalize(n));
        return static_cast<std::uint32_t>(m.vertices.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 g = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        // The cross product is twice the area long, so this drops triangles with an area below
        // about 5e-8.
        if (glm::dot(g, g) < 1e-14f) return;  // degenerate (poles, apex)
        const glm::vec3 hint = m.normals[a] + m.normals[b] + m.normals[c];
        // With upward normals, the corners (0,0,0), (1,0,0), (0,0,1) give a cross product of
        // (0,-1,0), so the last two are swapped to face up.
        if (glm::dot(g, hint) < 0) std::swap(b, c);
        m.triangles.insert(m.triangles.end(), {a, b, c});
    }
    // The corners must run around the quad's edge, in either direction. Where two of them
    // coincide, as at a pole, one half is dropped and the other remains.
    void QuadTri(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A (rows x cols) grid of vertices laid out row by row, joined into quads.
    void Grid(std::uint32_t first, int rows, int cols) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c) {
                // In a grid 4 columns wide, row 1 and column 2 give offset 6, and the quad's
                // corners are 6, 7, 11 and 10.
                const auto i = first + static_cast<std::uint32_t>(r * cols + c);
                const auto cols32 = static_cast<std::uint32_t>(cols);
                QuadTri(i, i + 1, i + cols32 + 1, i + cols32);
            }
    }
    std::shared_ptr<Mesh> Done(const char* name, Shading shading) {
        auto out = std::make_shared<Mesh>(std::move(m));
        out->name = name;
        out->colors.assign(out->vertices.size(), glm::vec4(1));
        // Flattening replaces the vertex normals with face normals, so for a flat shape the given
        // normals live on only in the winding they chose.
        if (shading == Shading::Flat) out->Flatten();
        out->Changed();
        return out;
    }
};

// The surface of revolution around y through the given (radius, y) profile points, with the
// profile's own normals (nr, ny).
void Revolve(Builder& b, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals,
             int segments) {
    const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
    for (std::size_t i = 0; i < profile.size(); ++i) {
        // The last column repeats the first angle, because Grid doesn't wrap around: 8 segments
        // make 9 columns.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            // A profile point with radius 0 puts its whole row in one spot; the triangles that
            // collapse there are dropped by Tri. `normals` needs an entry for each profile point.
            b.Vertex({profile[i].x * ca, profile[i].y, profile[i].x * sa},
                     {normals[i].x * ca, normals[i].y, normals[i].x * sa});
        }
    }
    b.Grid(first, static_cast<int>(profile.size()), segments + 1);
}

// The disc has its own rim vertices, so the edge to a neighbouring wall stays sharp. The sign of
// ny decides whether it faces up or down.
void Disc(Builder& b, float radius, float y, float ny, int segments) {
    const auto c = b.Vertex({0, y, 0}, {0, ny, 0});
    const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0});
    }
    // Unlike in Revolve, the rim isn't repeated, so the last triangle wraps back to the first rim
    // vertex: with 8 segments, (7 + 1) % 8 is 0.
    for (int s = 0; s < segments; ++s)
        b.Tri(c, first + static_cast<std::uint32_t>(s),
              first + static_cast<std::uint32_t>((s + 1) % segments));
}

// Shoelace formula, positive for a counter-clockwise outline: the unit square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Positive when b lies counter-clockwise of a, zero when they are parallel.
float Cross2(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Expects a counter-clockwise triangle. Points on its border count as inside.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const float d1 = Cross2(b - a, p - a), d2 = Cross2(c - b, p - b), d3 = Cross2(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// The polygon moved inwards by d along the bisectors (a counter-clockwise polygon).
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& p, float d) {
    std::vector<glm::vec2> out(p.size());
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
        // Neighbouring points must differ, or an edge of zero length would be normalised.
        const glm::vec2 e0 = glm::normalize(cur - prev), e1 = glm::normalize(next - cur);
        const glm::vec2 n0(-e0.y, e0.x), n1(-e1.y, e1.x);  // inward for counter-clockwise
        glm::vec2 m = n0 + n1;
        const float ml = glm::length(m);
        // Where the outline doubles straight back, the two normals cancel, so one of them serves
        // as the direction.
        m = ml > 1e-6f ? m / ml : n0;
        const float cosHalf = std::max(glm::dot(m, n0), 0.34f);  // caps sharp spikes at ~3x
        // Dividing by the cosine keeps both edges at distance d: at a square corner it is about
        // 0.707, so a d of 0.1 moves the point 0.141 along the diagonal.
        out[i] = cur + m * (d / cosHalf);
    }
    return out;
}
}  // namespace

// Ear clipping: cuts off a convex corner whose triangle holds no other remaining point, until
// three points are left. A convex pentagon takes two cuts plus the final triangle, three in all.
// The triangles come out counter-clockwise, and fewer than three points give an empty result.
std::vector<std::uint32_t> MeshBuilder::Triangulate(const std::vector<glm::vec2>& polyIn) {
    std::vector<std::uint32_t> out;
    if (polyIn.size() < 3) return out;
    std::vector<std::uint32_t> idx(polyIn.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
    // Reverses the index list rather than the points, so the results still refer to the caller's
    // order.
    if (SignedArea(polyIn) < 0) std::reverse(idx.begin(), idx.end());
    const auto& p = polyIn;
    std::size_t guard = 0;
    while (idx.size() > 3 && guard++ < polyIn.size() * polyIn.size() + 8) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const auto ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                       ic = idx[(i + 1) % idx.size()];
            const glm::vec2 a = p[ia], b = p[ib], c = p[ic];
            if (Cross2(b - a, c - b) <= 1e-9f) continue;  // reflex or flat corner
            bool empty = true;
            for (auto j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                // A remaining point inside or on the border means that cutting here could cross
                // the outline, so another corner is tried.
                if (InTriangle(p[j], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase has shifted the positions, so the search starts over on the smaller
            // polygon.
            break;
        }
        if (!clipped) break;  // not simple: give up on the rest rather than loop
    }
    // After giving up, more than three points remain and nothing is added, so the caller gets the
    // triangles cut so far.
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// Each of the six faces has its own four vertices, 24 in all, which gives sharp edges without
// flattening.
std::shared_ptr<Mesh> MeshBuilder::Box(const glm::vec3& size) {
    Builder b;
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            glm::vec3 n(0);
            n[axis] = static_cast<float>(sign);
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
            for (int k = 0; k < 4; ++k) {
                glm::vec3 p(0);
                p[axis] = h[axis] * static_cast<float>(sign);
                // k runs around the face as (-,-), (+,-), (+,+), (-,+) in u and v, the order
                // QuadTri needs.
                p[u] = (k == 1 || k == 2) ? h[u] : -h[u];
                p[v] = (k >= 2) ? h[v] : -h[v];
                b.Vertex(p, n);
            }
            b.QuadTri(first, first + 1, first + 2, first + 3);
        }
    }
    return b.Done("Box", Shading::Smooth);
}

std::shared_ptr<Mesh> MeshBuilder::RoundedBox(const glm::vec3& size, float radius, int segments,
                                              Shading shading) {
    const glm::vec3 h = size * 0.5f;
    // The radius can't exceed the smallest half-size: a 2 x 1 x 1 box with radius 0.8 is limited
    // to 0.5 and gets fully round ends.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 1e-6f) return Box(size);
    segments = std::max(segments, 1);
    const glm::vec3 inner = h - glm::vec3(r);
    // Face-grid coordinates along one axis: the rounded margin is sampled so that the normals
    // step evenly in angle (each face covers 45 degrees of the quarter round).
    auto samples = [&](int axis) {
        std::vector<float> s;
        // With 2 segments the margin is sampled at tan(45°) = 1 and tan(22.5°) = 0.414 times r,
        // which gives evenly spaced normals.
        for (int t = segments; t >= 1; --t)
            s.push_back(-inner[axis] - r * std::tan(static_cast<float>(t) / segments * kPi * 0.25f));
        s.push_back(-inner[axis]);
        // When the flat part has no width, both of its borders coincide, and one sample is enough.
        if (inner[axis] > 1e-6f) s.push_back(inner[axis]);
        for (int t = 1; t <= segments; ++t)
            s.push_back(inner[axis] + r * std::tan(static_cast<float>(t) / segments * kPi * 0.25f));
        return s;
    };
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const auto su = samples(u), sv = samples(v);
        for (int sign = -1; sign <= 1; sign += 2) {
            const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
            for (float cv : sv)
                for (float cu : su) {
                    glm::vec3 p(0);
                    p[axis] = (inner[axis] + r) * static_cast<float>(sign);
                    p[u] = cu;
                    p[v] = cv;
                    // Finds the nearest point of the inner box and steps r away from it, which
                    // bends the flat grid around edges and corners. The grid plane lies r outside
                    // the inner box, so the difference is never zero. In the middle of a face the
                    // point stays where it was; at the rim, neighbouring faces reach the same
                    // position and normal, so no gap opens.
                    const glm::vec3 c = glm::clamp(p, -inner, inner);
                    const glm::vec3 n = glm::normalize(p - c);
                    b.Vertex(c + n * r, n);
                }
            b.Grid(first, static_cast<int>(sv.size()), static_cast<int>(su.size()));
        }
    }
    return b.Done("RoundedBox", shading);
}

// Fewer than 3 segments or 2 rings would enclose no volume, so both are raised to that.
std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings, Shading shading) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<glm::vec2> prof, nor;
    for (int i = 0; i <= rings; ++i) {
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // phi runs from the top pole to the bottom one. On a sphere the normal is the position
        // divided by the radius, so the profile is the normal scaled.
        nor.push_back({std::sin(phi), std::cos(phi)});
        prof.push_back(nor.back() * radius);
    }
    Builder b;
    Revolve(b, prof, nor, segments);
    return b.Done("Sphere", shading);
}

// Starts from the 12 corners and 20 faces of an icosahedron. A subdivision splits a face into
// four, so 2 of them give 320 triangles and the limit of 5 gives 20480.
std::shared_ptr<Mesh> MeshBuilder::Icosphere(float radius, int subdivisions, Shading shading) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    std::vector<glm::uvec3> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                 {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                 {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                 {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int s = 0; s < std::clamp(subdivisions, 0, 5); ++s) {
        std::map<std::pair<unsigned, unsigned>, unsigned> mid;
        auto midpoint = [&](unsigned a, unsigned c) {
            // Sorting the ends lets the two triangles on an edge find the same midpoint, which
            // keeps the surface shared and free of duplicate vertices.
            const auto key = std::minmax(a, c);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            // Normalising lifts the midpoint from the flat edge onto the unit sphere.
            v.push_back(glm::normalize(v[a] + v[c]));
            const auto id = static_cast<unsigned>(v.size() - 1);
            mid.emplace(key, id);
            return id;
        };
        std::vector<glm::uvec3> nf;
        for (const auto& tri : f) {
            const unsigned a = midpoint(tri.x, tri.y), bb = midpoint(tri.y, tri.z),
                           c = midpoint(tri.z, tri.x);
            // Three triangles at the corners and one in the middle, between the midpoints.
            nf.insert(nf.end(), {{tri.x, a, c}, {tri.y, bb, a}, {tri.z, c, bb}, {a, bb, c}});
        }
        f = std::move(nf);
    }
    Builder b;
    for (const auto& p : v) b.Vertex(p * radius, p);
    for (const auto& tri : f) b.Tri(tri.x, tri.y, tri.z);
    return b.Done("Icosphere", shading);
}

// The height includes both caps: radius 0.5 and height 2 leave a straight wall from y = -0.5 to
// 0.5. A height below twice the radius gives a plain sphere.
std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments, int ringsPerCap,
                                           Shading shading) {
    segments = std::max(segments, 3);
    ringsPerCap = std::max(ringsPerCap, 1);
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<glm::vec2> prof, nor;
    for (int cap = 0; cap < 2; ++cap) {
        for (int i = 0; i <= ringsPerCap; ++i) {
            // The first cap covers 0 to 90 degrees and the second 90 to 180, so the widest ring
            // occurs twice, once at each end of the wall. The quads between those two rings form
            // the wall, and vanish in Tri when it has no length.
            const float phi = kPi * 0.5f * (static_cast<float>(cap) + static_cast<float>(i) / ringsPerCap);
            const glm::vec2 n{std::sin(phi), std::cos(phi)};
            nor.push_back(n);
            prof.push_back(n * radius + glm::vec2(0, cap == 0 ? half : -half));
        }
    }
    Builder b;
    Revolve(b, prof, nor, segments);
    return b.Done("Capsule", shading);
}

// r0 is the radius at the bottom, r1 the one at the top, with the origin halfway up.
std::shared_ptr<Mesh> MeshBuilder::Frustum(float r0, float r1, float height, int segments, Shading shading) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Side normal of the slanted wall: perpendicular to the profile line.
    const glm::vec2 sn = glm::normalize(glm::vec2(height, r0 - r1));
    Builder b;
    Revolve(b, {{r0, -h}, {r1, h}}, {sn, sn}, segments);
    // An end with radius 0 is a point and needs no cap.
    if (r0 > 0) Disc(b, r0, -h, -1, segments);
    if (r1 > 0) Disc(b, r1, h, 1, segments);
    return b.Done(r1 > 0 ? "Cylinder" : "Cone", shading);
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments, Shading shading) {
    return Frustum(radius, radius, height, segments, shading);
}

std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height, int segments, Shading shading) {
    return Frustum(radius, 0, height, segments, shading);
}

std::shared_ptr<Mesh> MeshBuilder::Torus(float radius, float tube, int segments, int sides, Shading shading) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    std::vector<glm::vec2> prof, nor;
    // The tube's circle repeats its first point at the end, again because Grid doesn't wrap.
    for (int i = 0; i <= sides; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const glm::vec2 n{std::cos(a), std::sin(a)};
        nor.push_back(n);
        prof.push_back(glm::vec2(radius, 0) + n * tube);
    }
    Builder b;
    Revolve(b, prof, nor, segments);
    return b.Done("Torus", shading);
}

// The outline lies in x and y and is extruded along z, centred on 0. Fewer than three distinct
// points give an empty mesh, not null.
std::shared_ptr<Mesh> MeshBuilder::Extrude(const std::vector<glm::vec2>& polygonIn, float depth, float bevel,
                                           Shading shading) {
    Builder b;
    std::vector<glm::vec2> poly = polygonIn;
    // A closing point that repeats the first would make an edge of zero length, which has no
    // direction to normalise.
    if (poly.size() >= 2 && glm::length(poly.front() - poly.back()) < 1e-6f) poly.pop_back();
    if (poly.size() < 3) return b.Done("Extrusion", shading);
    // Inset and the outward direction in the bands both rely on a counter-clockwise outline.
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    const float h = depth * 0.5f;
    // The two bevels can at most meet in the middle: a depth of 0.2 limits the bevel to 0.1.
    bevel = std::clamp(bevel, 0.0f, h);
    // The caps shrink by the bevel while the walls keep the given outline, so the overall width
    // stays as asked.
    const std::vector<glm::vec2> cap = bevel > 0 ? Inset(poly, bevel) : poly;
    const auto tris = Triangulate(cap);
    const std::size_t n = poly.size();

    // Caps: front (-z) and back (+z).
    for (int side = -1; side <= 1; side += 2) {
        const auto first = static_cast<std::uint32_t>(b.m.vertices.size());
        for (const auto& p : cap)
            b.Vertex({p.x, p.y, h * static_cast<float>(side)}, {0, 0, static_cast<float>(side)});
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            b.Tri(first + tris[i], first + tris[i + 1], first + tris[i + 2]);
    }
    // A band between two outlines (each edge its own quad and normal).
    auto band = [&](const std::vector<glm::vec2>& a, float za, const std::vector<glm::vec2>& c, float zc) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const glm::vec3 p0{a[i], za}, p1{a[j], za}, p2{c[j], zc}, p3{c[i], zc};
            // Outward normal of this face: the edge's outward direction, tilted by the bevel.
            glm::vec3 nrm = glm::cross(p1 - p0, p3 - p0);
            const glm::vec2 e = glm::normalize(a[j] - a[i]);
            // The right-hand side of a counter-clockwise edge is outside: the bottom edge of a
            // square runs along (1, 0), which gives (0, -1).
            const glm::vec3 out2(e.y, -e.x, 0);
            if (glm::dot(nrm, out2) < 0) nrm = -nrm;
            // A quad without area has no normal, so it is skipped before Vertex would normalise
            // zero.
            if (glm::dot(nrm, nrm) < 1e-14f) continue;
            const auto v0 = b.Vertex(p0, nrm), v1 = b.Vertex(p1, nrm), v2 = b.Vertex(p2, nrm),
                       v3 = b.Vertex(p3, nrm);
            b.QuadTri(v0, v1, v2, v3);
        }
    };
    // With a depth of 1 and a bevel of 0.1, the wall spans z = -0.4 to 0.4 and the bevels cover
    // the last 0.1 at each end.
    const float inner = h - bevel;
    if (bevel > 0) {
        band(cap, -h, poly, -inner);
        band(poly, inner, cap, h);
    }
    // Bevels that use up the whole depth leave no wall to draw. Without a bevel the wall is added
    // however thin it is.
    if (inner > 1e-6f || bevel <= 0) band(poly, -inner, poly, inner);
    // Caps and band quads already have their own vertices with face normals, so this is the
    // faceted result, and only the smooth look needs more work.
    auto mesh = b.Done("Extrusion", Shading::Smooth);
    if (shading == Shading::Smooth) {
        // Soft walls: average the normals of coincident wall vertices, keep the caps flat.
        std::map<std::tuple<long, long, long>, glm::vec3> sum;
        auto key = [](const glm::vec3& p) {
            // Positions are compared on a grid of 0.0001, so corners computed separately still
            // match.
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i)
            if (std::abs(mesh->normals[i].z) < 0.999f) sum[key(mesh->vertices[i])] += mesh->normals[i];
        // A second pass, because a sum is complete only after all wall vertices have been added.
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i)
            if (std::abs(mesh->normals[i].z) < 0.999f)
                mesh->normals[i] = glm::normalize(sum[key(mesh->vertices[i])]);
        mesh->Changed();
    }
    return mesh;
}

// The ramp rises from the bottom edge at -z to the top of the wall at +z.
std::shared_ptr<Mesh> MeshBuilder::Wedge(float width, float height, float length) {
    const float x = width * 0.5f, y = height * 0.5f, z = length * 0.5f;
    Builder b;
    auto face = [&](glm::vec3 a, glm::vec3 c, glm::vec3 d, glm::vec3 e, glm::vec3 n) {
        const auto i = b.Vertex(a, n), j = b.Vertex(c, n), k = b.Vertex(d, n), l = b.Vertex(e, n);
        b.QuadTri(i, j, k, l);
    };
    auto tri = [&](glm::vec3 a, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
        // C++ doesn't fix the order in which arguments are evaluated, so the vertices may be
        // stored in any order; the returned indices still name the right corners.
        b.Tri(b.Vertex(a, n), b.Vertex(c, n), b.Vertex(d, n));
    };
    // Perpendicular to the ramp's direction (0, height, length), as the two products cancel, and
    // pointing up and towards -z.
    const glm::vec3 slope = glm::normalize(glm::vec3(0, length, -height));
    face({-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, {0, -1, 0});  // bottom
    face({-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}, {0, 0, 1});       // back wall
    face({-x, -y, -z}, {x, -y, -z}, {x, y, z}, {-x, y, z}, slope);         // ramp surface
    tri({-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-1, 0, 0});
    tri({x, -y, -z}, {x, -y, z}, {x, y, z}, {1, 0, 0});
    return b.Done("Wedge", Shading::Smooth);
}

// Lies at y = 0 around the origin, facing up. 2 x 3 cells make 3 x 4 = 12 vertices and 12
// triangles; a width of 10 in 2 cells puts x at -5, 0 and 5.
std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float length, int cellsX, int cellsZ) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    Builder b;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i)
            b.Vertex({width * (static_cast<float>(i) / cellsX - 0.5f), 0,
                      length * (static_cast<float>(j) / cellsZ - 0.5f)},
                     {0, 1, 0});
    b.Grid(0, cellsZ + 1, cellsX + 1);
    return b.Done("Plane", Shading::Smooth);
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    Builder b;
    const float x = width * 0.5f, y = height * 0.5f;
    // The front side looks towards -z, and Tri winds both triangles to match.
    const glm::vec3 n(0, 0, -1);
    b.QuadTri(b.Vertex({-x, -y, 0}, n), b.Vertex({x, -y, 0}, n), b.Vertex({x, y, 0}, n),
              b.Vertex({-x, y, 0}, n));
    return b.Done("Quad", Shading::Smooth);
}

}  // namespace engine
