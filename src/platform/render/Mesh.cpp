/*
 * Keeps a CPU mesh consistent after edits and derives data from it. Flatten and Append end in
 * Changed(), which fills missing attributes, recomputes the bounds and moves the version that
 * pieces() compares its cache with; SetColor, RecalculateNormals and AppendGeometry leave that
 * call to the caller. Ids come from one process-wide counter, and those of destroyed meshes that
 * had been uploaded wait in a shared list until TakeRetired() collects them.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {
// Atomic: the renderer may be warmed up on another thread while the scene is built.
std::atomic<std::uint64_t> g_nextId{1};
// Lives for the whole process: meshes held by other static caches are destroyed at exit, after
// any function-local static created later than those caches would already be gone.
std::vector<std::uint64_t>& Retired() {
    static auto* r = new std::vector<std::uint64_t>();
    return *r;
}
}  // namespace

Mesh::Mesh() : id_(g_nextId++) {}
// A mesh that was never marked as uploaded has no GPU buffers to free, so its id is not queued.
Mesh::~Mesh() {
    if (uploaded_) Retired().push_back(id_);
}
// A copy gets a fresh id and starts at version 1, not uploaded, so it never passes for the
// original's GPU copy. The pieces are left out and rebuilt on demand.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices(o.vertices),
      normals(o.normals),
      colors(o.colors),
      triangles(o.triangles),
      bones(o.bones),
      id_(g_nextId++),
      bounds_(o.bounds_) {}
// The target keeps its own id, so the version must move to show that its GPU copy is stale.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    colors = o.colors;
    triangles = o.triangles;
    bones = o.bones;
    bounds_ = o.bounds_;
    ++version_;
    return *this;
}

std::vector<std::uint64_t> Mesh::TakeRetired() {
    std::vector<std::uint64_t> out;
    // Swapping empties the shared list, so an id is handed out once.
    out.swap(Retired());
    return out;
}

// Only counts are compared: vertices moved without changing their number keep their old normals,
// so call RecalculateNormals() first when the shape has changed.
void Mesh::Changed() {
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (colors.size() != vertices.size()) colors.resize(vertices.size(), glm::vec4(1));
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the bounds of a
        // mesh that lies away from it.
        glm::vec3 mn = vertices[0], mx = vertices[0];
        for (const auto& v : vertices) {
            mn = glm::min(mn, v);
            mx = glm::max(mx, v);
        }
        bounds_ = Bounds::FromMinMax(mn, mx);
    }
    ++version_;
}

// piecesVersion_ starts at 0 and version_ at 1, so the first call builds. It writes the cache from
// a const method, so threads sharing a mesh must not make that first call together.
const MeshPieces& Mesh::pieces() const {
    if (piecesVersion_ != version_) {
        pieces_ = MeshPieces::Of(*this);
        piecesVersion_ = version_;
    }
    return pieces_;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Left unnormalised, the cross product is twice the triangle's area long, which is what
        // gives larger triangles more weight.
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        // A vertex used by no triangle, or one whose faces cancel out, has no direction to
        // normalise and gets straight up.
        const float l = glm::length(n);
        n = l > 1e-12f ? n / l : glm::vec3(0, 1, 0);
    }
}

void Mesh::SetColor(const glm::vec4& c) {
    colors.assign(vertices.size(), c);
}

// Builds new arrays and swaps them in at the end, because shared vertices are still read by later
// triangles. A cube with 8 shared vertices and 12 triangles ends up with 36 vertices.
void Mesh::Flatten() {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec4> col;
    std::vector<std::uint32_t> t;
    v.reserve(triangles.size());
    n.reserve(triangles.size());
    col.reserve(triangles.size());
    t.reserve(triangles.size());
    const bool hasColors = colors.size() == vertices.size();
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]],
                        c = vertices[triangles[i + 2]];
        glm::vec3 fn = glm::cross(b - a, c - a);
        const float l = glm::length(fn);
        if (l < 1e-12f) continue;  // degenerate: drop it
        fn /= l;
        for (int k = 0; k < 3; ++k) {
            const auto src = triangles[i + k];
            t.push_back(static_cast<std::uint32_t>(v.size()));
            v.push_back(vertices[src]);
            n.push_back(fn);
            col.push_back(hasColors ? colors[src] : glm::vec4(1));
        }
    }
    vertices = std::move(v);
    normals = std::move(n);
    colors = std::move(col);
    triangles = std::move(t);
    Changed();
}

void Mesh::Append(const Mesh& other, const glm::mat4& m, const glm::vec4& tint) {
    AppendGeometry(other, m, tint);
    Changed();
}

// `other` must be a different mesh, since its arrays are read while ours grow.
void Mesh::AppendGeometry(const Mesh& other, const glm::mat4& m, const glm::vec4& tint) {
    // Shifts the incoming indices past our own vertices: with 24 here already, the other mesh's
    // index 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Keeps normals perpendicular under uneven scale: scaling x by 2 turns the direction (1, 1, 0)
    // into (0.5, 1, 0).
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    const bool hasNormals = other.normals.size() == other.vertices.size();
    const bool hasColors = other.colors.size() == other.vertices.size();
    // Keep our own arrays complete before appending.
    if (normals.size() != vertices.size()) RecalculateNormals();
    colors.resize(vertices.size(), glm::vec4(1));
    for (std::size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(glm::vec3(m * glm::vec4(other.vertices[i], 1)));
        glm::vec3 n = hasNormals ? nm * other.normals[i] : glm::vec3(0, 1, 0);
        const float l = glm::length(n);
        normals.push_back(l > 1e-12f ? n / l : glm::vec3(0, 1, 0));
        colors.push_back((hasColors ? other.colors[i] : glm::vec4(1)) * tint);
    }
    for (std::size_t i = 0; i + 2 < other.triangles.size(); i += 3) {
        triangles.push_back(base + other.triangles[i]);
        // Mirroring reverses the winding, so swapping the last two corners turns the front side
        // outwards again.
        if (mirrored) {
            triangles.push_back(base + other.triangles[i + 2]);
            triangles.push_back(base + other.triangles[i + 1]);
        } else {
            triangles.push_back(base + other.triangles[i + 1]);
            triangles.push_back(base + other.triangles[i + 2]);
        }
    }
}

bool Mesh::IsClosed(float weld) const {
    if (triangles.empty() || triangles.size() % 3 != 0) return false;
    // Weld vertices by quantised position.
    std::map<std::tuple<long, long, long>, std::uint32_t> ids;
    std::vector<std::uint32_t> welded(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3 q = vertices[i] / weld;
        const auto key = std::make_tuple(std::lround(q.x), std::lround(q.y), std::lround(q.z));
        // An existing cell keeps its number; a new one gets the next, counting from 0.
        auto [it, inserted] = ids.emplace(key, static_cast<std::uint32_t>(ids.size()));
        welded[i] = it->second;
    }
    // Directed edge counts: each must be matched by exactly one reverse edge.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const auto a = welded[triangles[i + k]], b = welded[triangles[i + (k + 1) % 3]];
            if (a == b) continue;  // a collapsed edge (poles, cone tips)
            ++edges[{a, b}];
        }
    }
    // A lone triangle fails here, as none of its three edges has a reverse. An edge shared by more
    // than two triangles fails too.
    for (const auto& [e, count] : edges) {
        if (count != 1) return false;
        auto rev = edges.find({e.second, e.first});
        if (rev == edges.end() || rev->second != 1) return false;
    }
    return true;
}

// With a cell of 0.01, x values 0.123 and 0.124 both round to 12 and merge, while 0.126 rounds to
// 13 and stays apart.
std::size_t Mesh::WeldPositions(std::vector<std::uint32_t>& indices, float cell) const {
    struct Key {
        std::int32_t x, y, z;
        std::uint32_t bone;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const {
            // The casts keep a negative coordinate from filling the upper 32 bits, and multiplying
            // between the steps makes the order of the coordinates count.
            std::uint64_t h = static_cast<std::uint32_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h = (h ^ static_cast<std::uint32_t>(k.y)) * 0xC2B2AE3D27D4EB4Full;
            h = (h ^ static_cast<std::uint32_t>(k.z)) * 0x165667B19E3779F9ull;
            h = (h ^ k.bone) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    const bool skinned = bones.size() == vertices.size();
    std::unordered_map<Key, std::uint32_t, Hash> first;
    first.reserve(vertices.size());
    std::vector<std::uint32_t> to(vertices.size());
    // A cell's index on one axis; what is not a number, or beyond the integers' range, is 0.
    auto along = [cell](float v) {
        const float q = std::round(v / cell);
        // The range test comes before the cast because converting an out-of-range float to an
        // integer is undefined.
        return q > -2e9f && q < 2e9f ? static_cast<std::int32_t>(q) : 0;
    };
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& p = vertices[i];
        const Key k{along(p.x), along(p.y), along(p.z), skinned ? bones[i] : 0u};
        // try_emplace leaves an existing entry alone, so the lowest vertex index in a cell
        // represents it.
        to[i] = first.try_emplace(k, static_cast<std::uint32_t>(i)).first->second;
    }
    for (auto& i : indices)
        if (i < to.size()) i = to[i];
    // Counts the cells of the whole mesh, including vertices that `indices` doesn't use.
    return first.size();
}

bool Mesh::ClosedSurface(const std::vector<std::uint32_t>& welded) {
    if (welded.empty() || welded.size() % 3 != 0) return false;
    // Per edge: its uses from the lower vertex to the higher, less the uses the other way.
    std::unordered_map<std::uint64_t, int> balance;
    balance.reserve(welded.size());
    for (std::size_t i = 0; i < welded.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = welded[i + k], b = welded[i + (k + 1) % 3];
            if (a == b) continue;  // a collapsed edge (poles, cone tips)
            // Ordering the two ends gives both directions of an edge the same key: 3 to 7 adds 1,
            // 7 to 3 takes 1 away, and the balance is 0.
            const std::uint64_t key = (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
            balance[key] += a < b ? 1 : -1;
        }
    }
    return std::all_of(balance.begin(), balance.end(), [](const auto& e) { return e.second == 0; });
}

// Sums the signed tetrahedra between the origin and the triangles; on a closed mesh the parts
// outside it cancel, wherever the origin lies. Doubles limit the rounding error of those
// cancelling terms.
float Mesh::Volume() const {
    double v = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::dvec3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]],
                         c = vertices[triangles[i + 2]];
        v += glm::dot(a, glm::cross(b, c));
    }
    return static_cast<float>(v / 6.0);
}

}  // namespace engine
