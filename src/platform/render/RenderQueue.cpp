#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/WorldBend.h"

namespace engine {
namespace {

using Planes = std::array<glm::vec4, 6>;

Planes FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Planes p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool SphereInside(const Planes& planes, const glm::vec3& c, float r) {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

// A sphere moved from `a` to `b` (a capsule) against convex planes.
bool SweptSphereInside(const Planes& planes, const glm::vec3& a, const glm::vec3& b, float r) {
    for (const auto& p : planes) {
        const glm::vec3 n(p);
        if (glm::dot(n, a) + p.w < -r && glm::dot(n, b) + p.w < -r) return false;
    }
    return true;
}

// A renderer's bounding sphere after the bend.
struct Sphere {
    glm::vec3 center;
    float radius;
};

Sphere BentSphere(const Bounds& b, const WorldBend* bend) {
    Sphere s{b.center, b.radius()};
    if (bend) {
        const float o = bend->OffsetAt(s.center.z);
        const float spread = std::max(std::abs(bend->OffsetAt(s.center.z + s.radius) - o),
                                      std::abs(bend->OffsetAt(s.center.z - s.radius) - o));
        s.center.y += o;
        s.radius += spread;
    }
    return s;
}

const WorldBend* FindBend(Scene& scene) {
    for (const WorldBend* b : WorldBend::All())
        if (&b->scene() == &scene && b->isActiveAndEnabled()) return b;
    return nullptr;
}

bool InScene(const Component* c, const Scene& scene) {
    return &c->scene() == &scene;
}

// `slice` receives the view-projection of the camera's frustum cut at the shadow distance: the
// only place where a shadow can be seen.
ShadowView FitShadow(const CameraView& v, const Camera& cam, float aspect, const Light& light, float distance,
                     int size, glm::mat4& slice) {
    ShadowView s;
    s.enabled = true;
    s.size = size;
    s.distance = distance;
    // The frustum slice from the near plane to the shadow distance, as a sphere (its size does
    // not change as the camera turns, which keeps shadow edges from swimming).
    const float n = std::max(cam.nearClipPlane(), 0.01f);
    const float f = std::max(std::min(distance, cam.farClipPlane()), n + 0.1f);
    glm::mat4 proj = cam.orthographic()
                         ? glm::ortho(-cam.orthographicSize() * aspect, cam.orthographicSize() * aspect,
                                      -cam.orthographicSize(), cam.orthographicSize(), n, f)
                         : glm::perspective(glm::radians(cam.fieldOfView()), aspect, n, f);
    slice = proj * v.view;
    const glm::mat4 inv = glm::inverse(slice);
    std::array<glm::vec3, 8> corners;
    glm::vec3 center(0);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 p = inv * glm::vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
        corners[static_cast<std::size_t>(i)] = glm::vec3(p) / p.w;
        center += corners[static_cast<std::size_t>(i)];
    }
    center /= 8.0f;
    float radius = 0;
    for (const auto& c : corners) radius = std::max(radius, glm::length(c - center));
    radius = std::ceil(radius);

    const glm::vec3 dir = glm::normalize(light.direction());
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float back = radius + 80.0f;  // casters between the light and the slice (a flying rider)
    const glm::mat4 lightView = glm::lookAt(center - dir * back, center, up);
    glm::mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    // Snap to whole texels so that moving the camera does not make the edges crawl.
    const glm::vec4 origin =
        lightProj * lightView * glm::vec4(0, 0, 0, 1) * (static_cast<float>(size) * 0.5f);
    const glm::vec2 snapped = glm::round(glm::vec2(origin));
    const glm::vec2 offset = (snapped - glm::vec2(origin)) * (2.0f / static_cast<float>(size));
    lightProj[3][0] += offset.x;
    lightProj[3][1] += offset.y;
    s.lightViewProj = lightProj * lightView;
    s.texelWorld = 2.0f * radius / static_cast<float>(size);
    s.strength = std::clamp(light.shadowStrength(), 0.0f, 1.0f);
    s.soft = light.shadows() == LightShadows::Soft && QualitySettings::shadows == ShadowQuality::All;
    return s;
}

bool SameBatch(const DrawItem& a, const DrawItem& b) {
    if (a.boneCount > 0 || b.boneCount > 0) return false;  // a palette of its own
    return a.mesh == b.mesh && a.firstIndex == b.firstIndex && a.indexCount == b.indexCount &&
           a.shader == b.shader && a.mirrored == b.mirrored;
}

// The world box around a box in mesh space under `model`.
Bounds WorldBox(const Bounds& local, const glm::mat4& model) {
    const glm::vec3 c = glm::vec3(model * glm::vec4(local.center, 1));
    const glm::mat3 a(model);
    glm::vec3 e(0);
    for (int i = 0; i < 3; ++i) e += glm::abs(a[i]) * local.extents[i];
    return {c, e};
}

// The bent world sphere of a box in mesh space under `model`.
Sphere BentBoxSphere(const Bounds& local, const glm::mat4& model, const WorldBend* bend) {
    return BentSphere(WorldBox(local, model), bend);
}

}  // namespace

// A stable sort through an index list (std::stable_sort would take a fresh buffer each time).
template <class T, class Less>
void RenderQueue::StableSort(std::vector<T>& items, std::vector<T>& scratch, Less less) {
    if (items.size() < 2) return;
    order_.resize(items.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (less(items[a], items[b])) return true;
        if (less(items[b], items[a])) return false;
        return a < b;
    });
    scratch.clear();
    for (std::uint32_t i : order_) scratch.push_back(items[i]);
    // Copied back rather than swapped, so every list keeps a capacity of its own.
    items.assign(scratch.begin(), scratch.end());
}

// Opaque items in batches of one mesh and shader, ordered by how far their farthest point
// is: small near things first, the ground and other huge things last, so the depth test
// rejects hidden pixels before they are shaded. Inside a batch, instances run near to far.
void RenderQueue::SortOpaque(std::vector<DrawItem>& items) {
    StableSort(items, sorted_, [](const DrawItem& a, const DrawItem& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.skin != b.skin) return a.skin < b.skin;
        if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
        if (a.indexCount != b.indexCount) return a.indexCount < b.indexCount;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.mirrored != b.mirrored) return b.mirrored;
        return a.distance < b.distance;
    });
    batches_.clear();
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && SameBatch(items[i], items[j])) ++j;
        float key = items[i].distance + items[i].radius;
        for (std::size_t k = i + 1; k < j; ++k) key = std::min(key, items[k].distance + items[k].radius);
        batches_.push_back({i, j, key});
        i = j;
    }
    // Few batches: an insertion sort keeps equal keys in order without a buffer.
    for (std::size_t i = 1; i < batches_.size(); ++i)
        for (std::size_t j = i; j > 0 && batches_[j].key < batches_[j - 1].key; --j)
            std::swap(batches_[j], batches_[j - 1]);
    sorted_.clear();
    for (const auto& b : batches_)
        sorted_.insert(sorted_.end(), items.begin() + static_cast<std::ptrdiff_t>(b.begin),
                       items.begin() + static_cast<std::ptrdiff_t>(b.end));
    items.assign(sorted_.begin(), sorted_.end());
}

template <class Visible>
void RenderQueue::AddPieces(const Candidate& c, std::vector<DrawItem>& out, const glm::vec3& eye,
                            Visible visible) {
    const auto& pieces = c.item.mesh->pieces().pieces();
    std::uint32_t start = 0;
    bool inRun = false;
    for (std::uint32_t k = 0; k <= c.pieceCount; ++k) {
        const bool in = k < c.pieceCount && visible(pieceSpheres_[c.firstPiece + k]);
        if (in && !inRun) {
            start = k;
            inRun = true;
        } else if (!in && inRun) {
            // Pieces start..k-1 are neighbouring ranges of the index buffer: one item.
            DrawItem item = c.item;
            item.firstIndex = pieces[start].firstIndex;
            item.indexCount = pieces[k - 1].firstIndex + pieces[k - 1].indexCount - item.firstIndex;
            const glm::vec4 a = pieceSpheres_[c.firstPiece + start], b = pieceSpheres_[c.firstPiece + k - 1];
            const glm::vec3 center = (glm::vec3(a) + glm::vec3(b)) * 0.5f;
            item.distance = glm::length(center - eye);
            item.radius = glm::length(glm::vec3(a) - glm::vec3(b)) * 0.5f + std::max(a.w, b.w);
            out.push_back(item);
            inRun = false;
        }
    }
}

void RenderQueue::SetPlan(std::vector<CameraView> views, const FrameLighting& lighting,
                          std::vector<glm::mat4> bonePalette) {
    views_ = std::move(views);
    lighting_ = lighting;
    palette_ = std::move(bonePalette);
    visible_ = culled_ = 0;
}

namespace {
// Room for more than a game frame draws (a few hundred renderers, two cameras), so the frames
// that see more than any before (the first flight over a new stretch) do not grow the lists.
constexpr std::size_t kItems = 1024, kTexts = 64;
void ReserveView(CameraView& v) {
    v.opaque.reserve(kItems);
    v.transparent.reserve(kItems / 8);
    v.texts.reserve(kTexts);
    v.shadow.casters.reserve(kItems);
}
}  // namespace

RenderQueue::RenderQueue() {
    views_.reserve(4);
    candidates_.reserve(kItems);
    pieceSpheres_.reserve(kItems * 4);
    palette_.reserve(256);
    cameras_.reserve(8);
    order_.reserve(kItems);
    sorted_.reserve(kItems);
    sortedTexts_.reserve(kTexts);
    batches_.reserve(kItems);
}

void RenderQueue::Build(Scene& scene, int fbWidth, int fbHeight) {
    std::size_t used = 0;  // views filled this frame; the rest are dropped at the end
    visible_ = culled_ = 0;
    lighting_ = {};
    if (fbWidth <= 0 || fbHeight <= 0) {
        views_.clear();
        return;
    }

    // Lighting, fog, bend.
    const Light* light = nullptr;
    for (auto* l : Light::All())
        if (InScene(l, scene) && l->isActiveAndEnabled() && l->type() == LightType::Directional) {
            light = l;
            break;
        }
    if (light) {
        lighting_.hasLight = true;
        lighting_.direction = glm::normalize(light->direction());
        lighting_.color = glm::vec3(light->color()) * light->intensity();
    }
    lighting_.ambientMode = RenderSettings::ambientMode;
    if (RenderSettings::ambientMode == AmbientMode::Flat) {
        lighting_.ambientSky = lighting_.ambientEquator = lighting_.ambientGround =
            glm::vec3(RenderSettings::ambientLight);
    } else {
        lighting_.ambientSky = glm::vec3(RenderSettings::ambientSkyColor);
        lighting_.ambientEquator = glm::vec3(RenderSettings::ambientEquatorColor);
        lighting_.ambientGround = glm::vec3(RenderSettings::ambientGroundColor);
    }
    lighting_.fog = RenderSettings::fog && QualitySettings::fog;
    lighting_.fogColor = glm::vec3(RenderSettings::fogColor);
    lighting_.fogStart = RenderSettings::fogStartDistance;
    lighting_.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 1e-3f);
    const WorldBend* bend = FindBend(scene);
    if (bend) {
        lighting_.bendPivot = bend->bendPivotDistance();
        lighting_.bendSize = bend->verticalBendSize() * WorldBend::kStrength;
    }
    const bool shadowsWanted =
        light && light->shadows() != LightShadows::None && QualitySettings::shadows != ShadowQuality::Disable;

    // Renderers of this scene, once: pose, bent sphere, material data.
    std::vector<Candidate>& cands = candidates_;
    cands.clear();
    pieceSpheres_.clear();
    palette_.clear();
    auto add = [&](const Mesh* mesh, const Material* m, const glm::mat4& model, const Bounds& bounds,
                   bool castShadows, bool receiveShadows, int layer) {
        Candidate c;
        const Sphere sphere = BentSphere(bounds, bend);
        c.center = sphere.center;
        c.radius = sphere.radius;
        c.castShadows = castShadows;
        c.item.mesh = mesh;
        c.item.model = model;
        c.item.mirrored = glm::determinant(glm::mat3(c.item.model)) < 0;
        c.item.shader = m ? m->shader() : ShaderKind::Lit;
        if (c.item.shader == ShaderKind::Gradient) {
            c.item.color = m->GetColor(Material::kColor0);
            c.item.emission = m->GetColor(Material::kColor1);
            c.castShadows = false;
        } else {
            c.item.color = m ? m->color() : glm::vec4(1);
            c.item.emission = m ? m->emission() : glm::vec4(0);
        }
        c.item.receiveShadows = receiveShadows && c.item.shader == ShaderKind::Lit;
        c.transparent = m && m->blendMode == BlendMode::Transparent;
        if (c.transparent) c.castShadows = false;
        c.layerBit = (layer >= 0 && layer < 32) ? (1u << layer) : 0u;
        if (mesh) {
            const MeshPieces& pieces = mesh->pieces();
            c.firstPiece = static_cast<std::uint32_t>(pieceSpheres_.size());
            c.pieceCount = static_cast<std::uint32_t>(pieces.pieces().size());
            for (const MeshPieces::Piece& piece : pieces.pieces()) {
                const Sphere ps = BentBoxSphere(piece.bounds, model, bend);
                pieceSpheres_.emplace_back(ps.center, ps.radius);
            }
        }
        cands.push_back(c);
    };
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!InScene(r, scene) || !r->mesh() || r->mesh()->triangles.empty()) continue;
        if (!r->isActiveAndEnabled()) {
            // Cut into pieces before it is first shown (kept until the mesh changes), so the
            // frame that switches it on (the first ride's) does not pay for it.
            r->mesh()->pieces();
            continue;
        }
        add(r->mesh().get(), r->sharedMaterial().get(), r->transform().localToWorldMatrix(), r->worldBounds(),
            r->castShadows(), r->receiveShadows(), r->gameObject().layer());
        const Mesh* far = r->farMesh().get();
        if (far && !far->triangles.empty() && cands.back().pieceCount == 0) {
            cands.back().farMesh = far;
            cands.back().farDistance = r->farDistance();
        }
    }
    // A skinned renderer as one candidate; false when it must be drawn piece by piece.
    auto addWhole = [&](const SkinnedMeshRenderer& r, const Material* m, int layer) {
        if (!m || m->shader() != ShaderKind::Lit || m->blendMode == BlendMode::Transparent) return false;
        int maxBone = -1;
        for (const auto& piece : r.pieces())
            if (piece.mesh && !piece.mesh->triangles.empty()) maxBone = std::max(maxBone, piece.bone);
        if (maxBone >= SkinnedMeshRenderer::kMaxBones) return false;
        if (maxBone < 0) return true;  // nothing to draw
        const std::size_t first = palette_.size();
        const auto count = static_cast<std::size_t>(maxBone) + 1;
        palette_.resize(first + count, glm::mat4(0));
        std::uint32_t shown = 0;  // bit b: bone b is there and switched on
        bool mirrored = false;
        for (std::size_t b = 0; b < count && b < r.bones().size(); ++b) {
            const GameObject* bone = r.bones()[b].get();
            if (!bone || !bone->activeInHierarchy()) continue;
            glm::mat4& pose = palette_[first + b];
            pose = bone->transform().localToWorldMatrix();
            shown |= 1u << b;
            mirrored = mirrored || glm::determinant(glm::mat3(pose)) < 0;
        }
        glm::vec3 lo(0), hi(0);
        bool any = false;
        for (const auto& piece : r.pieces()) {
            if (!piece.mesh || piece.mesh->triangles.empty() || piece.bone < 0 ||
                !(shown & (1u << piece.bone)))
                continue;
            const Bounds b =
                WorldBox(piece.mesh->bounds(), palette_[first + static_cast<std::size_t>(piece.bone)]);
            lo = any ? glm::min(lo, b.min()) : b.min();
            hi = any ? glm::max(hi, b.max()) : b.max();
            any = true;
        }
        if (mirrored) {  // one call cannot turn the winding around for some pieces only
            palette_.resize(first);
            return false;
        }
        if (!any) {
            palette_.resize(first);
            return true;
        }
        add(nullptr, m, glm::mat4(1), Bounds::FromMinMax(lo, hi), r.castShadows(), r.receiveShadows(), layer);
        DrawItem& item = cands.back().item;
        item.skin = &r;
        item.firstBone = static_cast<std::uint32_t>(first);
        item.boneCount = static_cast<std::uint32_t>(count);
        return true;
    };
    // Skinned renderers: one candidate for the whole renderer, its pieces posed by a palette of
    // its bones and culled by the box around the pieces shown; or, when the renderer cannot be
    // drawn in one call, one candidate per piece at its bone's pose.
    for (const SkinnedMeshRenderer* r : SkinnedMeshRenderer::All()) {
        if (!InScene(r, scene) || !r->isActiveAndEnabled()) continue;
        const Material* m = r->sharedMaterial().get();
        const int layer = r->gameObject().layer();
        if (addWhole(*r, m, layer)) continue;
        for (std::size_t i = 0; i < r->pieces().size(); ++i) {
            const auto& piece = r->pieces()[i];
            glm::mat4 model(1);
            if (!piece.mesh || piece.mesh->triangles.empty() || !r->PieceMatrix(i, model)) continue;
            add(piece.mesh.get(), m, model, r->PieceBounds(i), r->castShadows(), r->receiveShadows(), layer);
        }
    }

    // Cameras of this scene by depth (stable: creation order breaks ties).
    std::vector<const Camera*>& cams = cameras_;
    cams.clear();
    for (const Camera* c : Camera::All())
        if (InScene(c, scene) && c->isActiveAndEnabled()) cams.push_back(c);
    for (std::size_t i = 1; i < cams.size(); ++i)  // insertion sort: stable, no buffer
        for (std::size_t j = i; j > 0 && cams[j]->depth() < cams[j - 1]->depth(); --j)
            std::swap(cams[j], cams[j - 1]);

    for (const Camera* cam : cams) {
        if (used == views_.size()) ReserveView(views_.emplace_back());
        CameraView& v = views_[used];
        // A fresh view that keeps the capacity of its lists.
        {
            std::vector<DrawItem> opaque = std::move(v.opaque), transparent = std::move(v.transparent),
                                  casters = std::move(v.shadow.casters);
            std::vector<TextItem> texts = std::move(v.texts);
            v = CameraView{};
            opaque.clear();
            transparent.clear();
            casters.clear();
            texts.clear();
            v.opaque = std::move(opaque);
            v.transparent = std::move(transparent);
            v.shadow.casters = std::move(casters);
            v.texts = std::move(texts);
        }
        v.camera = cam;
        const ViewportRect& r = cam->rect();
        const float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
        const float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
        v.viewport = glm::ivec4(static_cast<int>(std::lround(x0 * static_cast<float>(fbWidth))),
                                static_cast<int>(std::lround(y0 * static_cast<float>(fbHeight))), 0, 0);
        v.viewport.z = static_cast<int>(std::lround(x1 * static_cast<float>(fbWidth))) - v.viewport.x;
        v.viewport.w = static_cast<int>(std::lround(y1 * static_cast<float>(fbHeight))) - v.viewport.y;
        if (v.viewport.z <= 0 || v.viewport.w <= 0) continue;
        const float aspect = static_cast<float>(v.viewport.z) / static_cast<float>(v.viewport.w);
        v.view = cam->worldToCameraMatrix();
        v.proj = cam->projectionMatrix(aspect);
        v.viewProj = v.proj * v.view;
        v.position = cam->transform().position();
        v.clearFlags = cam->clearFlags();
        v.clearColor = cam->backgroundColor();
        const auto& bg = cam->backgroundMaterial();
        if (v.clearFlags == CameraClearFlags::Skybox && bg && bg->shader() == ShaderKind::Gradient) {
            v.gradient = true;
            v.gradientTop = bg->GetColor(Material::kColor0);
            v.gradientBottom = bg->GetColor(Material::kColor1);
        }

        const Planes planes = FrustumPlanes(v.viewProj);
        // Far looks switch at the same size in pixels whatever the viewport's height.
        const float farScale = static_cast<float>(v.viewport.w) / MeshRenderer::kFarLookHeight;
        const std::uint32_t mask = cam->cullingMask();
        bool anyReceiver = false;
        for (const Candidate& c : cands) {
            if (!(c.layerBit & mask)) continue;
            if (!SphereInside(planes, c.center, c.radius)) {
                ++culled_;
                continue;
            }
            std::vector<DrawItem>& list = c.transparent ? v.transparent : v.opaque;
            if (c.pieceCount > 0) {
                const std::size_t before = list.size();
                AddPieces(c, list, v.position,
                          [&](const glm::vec4& s) { return SphereInside(planes, glm::vec3(s), s.w); });
                if (list.size() == before) {
                    ++culled_;
                    continue;
                }
                ++visible_;
            } else {
                ++visible_;
                DrawItem item = c.item;
                item.distance = glm::length(c.center - v.position);
                item.radius = c.radius;
                if (c.farMesh && item.distance - item.radius > c.farDistance * farScale)
                    item.mesh = c.farMesh;
                list.push_back(item);
            }
            anyReceiver = anyReceiver || (c.item.receiveShadows && !c.transparent);
        }
        SortOpaque(v.opaque);
        StableSort(v.transparent, sorted_,
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });

        for (const TextMesh* t : TextMesh::All()) {
            if (!InScene(t, scene) || !t->isActiveAndEnabled() || t->quads().empty()) continue;
            const int layer = t->gameObject().layer();
            if (layer < 0 || layer >= 32 || !((1u << layer) & mask)) continue;
            const Transform& tr = t->transform();
            TextItem ti;
            ti.text = t;
            if (t->billboard()) {
                ti.model = glm::translate(glm::mat4(1), tr.position()) *
                           glm::mat4_cast(cam->transform().rotation()) *
                           glm::scale(glm::mat4(1), tr.lossyScale());
            } else {
                ti.model = tr.localToWorldMatrix();
            }
            const Sphere s = BentBoxSphere(t->localBounds(), ti.model, bend);
            if (!SphereInside(planes, s.center, s.radius)) continue;
            ti.distance = glm::length(s.center - v.position);
            v.texts.push_back(ti);
        }
        StableSort(v.texts, sortedTexts_,
                   [](const TextItem& a, const TextItem& b) { return a.distance > b.distance; });

        if (shadowsWanted && anyReceiver) {
            std::vector<DrawItem> casters = std::move(v.shadow.casters);
            glm::mat4 slice(1);
            v.shadow = FitShadow(v, *cam, aspect, *light, QualitySettings::effectiveShadowDistance(),
                                 QualitySettings::shadowMapSize(), slice);
            v.shadow.casters = std::move(casters);
            // Casters: inside the light's box, seen by this camera's layers, and with a shadow
            // that can fall into the visible slice: the sphere swept along the light's way
            // must touch the slice (the houses behind the camera or far to the side cast
            // nothing anyone sees).
            const Planes box = FrustumPlanes(v.shadow.lightViewProj);
            const Planes seen = FrustumPlanes(slice);
            // The light's box is 2 radii + 80 m deep: no shadow is longer than that.
            const float boxRadius = v.shadow.texelWorld * static_cast<float>(v.shadow.size) * 0.5f;
            const glm::vec3 reach = lighting_.direction * (2.0f * boxRadius + 81.0f);
            for (const Candidate& c : cands) {
                if (!c.castShadows || c.item.shader == ShaderKind::Gradient || !(c.layerBit & mask)) continue;
                if (!SphereInside(box, c.center, c.radius)) continue;
                if (!SweptSphereInside(seen, c.center, c.center + reach, c.radius)) continue;
                if (c.pieceCount > 0) {
                    AddPieces(c, v.shadow.casters, v.position, [&](const glm::vec4& s) {
                        const glm::vec3 p(s);
                        return SphereInside(box, p, s.w) && SweptSphereInside(seen, p, p + reach, s.w);
                    });
                } else {
                    v.shadow.casters.push_back(c.item);
                }
            }
            StableSort(v.shadow.casters, sorted_, [](const DrawItem& a, const DrawItem& b) {
                if (a.mesh != b.mesh) return a.mesh < b.mesh;
                if (a.skin != b.skin) return a.skin < b.skin;
                if (a.firstIndex != b.firstIndex) return a.firstIndex < b.firstIndex;
                return a.indexCount < b.indexCount;
            });
        }
        ++used;
    }
    views_.resize(used);
}

}  // namespace engine
