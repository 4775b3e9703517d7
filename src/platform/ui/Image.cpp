/*
 * Builds the triangles of an image: one solid rectangle without a sprite, otherwise a stretched
 * quad or a nine-slice grid for each sprite layer. Populate fits the rectangle to the sprite's
 * aspect if asked, describes a partial fill as convex cuts, and passes each quad to emitPiece,
 * which clips a copy of it per cut and emits the remains. Positions, texel coordinates and colours
 * are clipped together, so a fill crops the picture and does not squeeze it. The property setters
 * store their value and mark the mesh dirty; the triangles follow when Graphic::Mesh is next
 * called.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiAtlas.h"

namespace engine {
namespace {

// A polygon corner while clipping: position, texel coordinates and colour.
struct Corner {
    glm::vec2 pos, uv;
    glm::vec4 color;
};
// A convex polygon of a few corners: a quad cut by at most two half-planes has at most six,
// and Emit takes twelve. Fixed in size, so drawing a filled image allocates nothing.
struct Poly {
    static constexpr std::size_t kMax = 12;
    Corner corners[kMax];
    std::size_t count = 0;

    Poly(const Corner* begin, const Corner* end) {
        for (const Corner* c = begin; c != end && count < kMax; ++c) corners[count++] = *c;
    }
    Poly() = default;
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    const Corner& operator[](std::size_t i) const { return corners[i]; }
    void push_back(const Corner& c) {
        if (count < kMax) corners[count++] = c;
    }
};

Corner Lerp(const Corner& a, const Corner& b, float t) {
    return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t, a.color + (b.color - a.color) * t};
}

// Keeps the part where dot(n, p) >= d.
void ClipHalfPlane(Poly& poly, glm::vec2 n, float d) {
    if (poly.empty()) return;
    Poly out;
    // Walks the edges from a to b, keeping a when it is inside and adding a corner where the edge
    // crosses the line. The corners stay in order, so the result is again a convex polygon with
    // the same winding.
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Corner& a = poly[i];
        const Corner& b = poly[(i + 1) % poly.size()];
        const float fa = glm::dot(n, a.pos) - d, fb = glm::dot(n, b.pos) - d;
        if (fa >= 0) out.push_back(a);
        // The two signs differ here, so fa - fb is not zero. With fa = 3 and fb = -1, t is 0.75:
        // the cut lies three quarters of the way from a to b.
        if ((fa >= 0) != (fb >= 0)) out.push_back(Lerp(a, b, fa / (fa - fb)));
    }
    poly = out;
}

// One piece of the fill: the half-planes a point must satisfy.
struct FillCut {
    // Entry k keeps the points where dot(n[k], p) >= d[k]; entries from count onwards are not
    // read.
    glm::vec2 n[2];
    float d[2];
    int count = 0;
};

// The pieces of one fill (at most four quarter turns of a radial fill).
struct FillCuts {
    FillCut items[4];
    std::size_t count = 0;
    bool empty() const { return count == 0; }
    void push_back(const FillCut& c) {
        if (count < 4) items[count++] = c;
    }
    const FillCut* begin() const { return items; }
    const FillCut* end() const { return items + count; }
};

void Emit(UiMesh& mesh, const Poly& poly, float edge, float soft) {
    // Clipping can leave nothing, or too few corners for a triangle.
    if (poly.size() < 3) return;
    UiVertex v[12];
    const int n = static_cast<int>(std::min<std::size_t>(poly.size(), 12));
    for (int i = 0; i < n; ++i) {
        const Corner& c = poly[static_cast<std::size_t>(i)];
        v[i] = {c.pos, c.uv, UiMesh::PackColor(c.color), edge, soft};
    }
    mesh.AddConvex(v, n);
}

}  // namespace

void Image::sprite(const Sprite* s) {
    // Compared by address, so a sprite altered in place needs its own SetDirty call.
    if (s == sprite_) return;
    sprite_ = s;
    SetDirty();
}
void Image::sprite(const char* name) {
    // A null name removes the sprite, which leaves a solid rectangle in the image's colour.
    sprite(name ? Sprites::Get(name) : nullptr);
}
void Image::type(Type t) {
    type_ = t;
    SetDirty();
}
void Image::preserveAspect(bool p) {
    preserveAspect_ = p;
    SetDirty();
}
void Image::fillMethod(FillMethod m) {
    fillMethod_ = m;
    SetDirty();
}
void Image::fillOrigin(int o) {
    fillOrigin_ = o;
    SetDirty();
}
void Image::fillAmount(float f) {
    // std::clamp lets NaN through, and NaN never equals the stored amount, so it is turned into 0
    // first.
    f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    if (f == fillAmount_) return;
    fillAmount_ = f;
    SetDirty();
}
void Image::fillClockwise(bool c) {
    fillClockwise_ = c;
    SetDirty();
}
void Image::fillCenter(bool c) {
    fillCenter_ = c;
    SetDirty();
}
void Image::pixelsPerUnitMultiplier(float m) {
    // Populate divides the border by this value, so zero and negative multipliers are raised to
    // 0.01.
    ppuMultiplier_ = std::max(m, 0.01f);
    SetDirty();
}

glm::vec2 Image::nativeSize() const {
    return sprite_ ? sprite_->size() : glm::vec2(100);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, nativeSize().x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, nativeSize().y);
}

UiRect Image::DrawRect(const UiRect& rect) const {
    if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced || rect.empty()) return rect;
    const float aspect = sprite_->aspect();
    UiRect r = rect;
    const glm::vec2 pivot = rectTransform()->pivot();
    // The rectangle is wider than the sprite, so the width shrinks and the pivot shares out the
    // spare space. With 200 by 100, aspect 1 and pivot 0.5, the width becomes 100 and x moves
    // right by 50; pivot 0 would keep the left edge.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x = rect.x + (rect.width - r.width) * pivot.x;
    } else {
        r.height = rect.width / aspect;
        r.y = rect.y + (rect.height - r.height) * pivot.y;
    }
    return r;
}

void Image::Populate(UiMesh& mesh, const UiRect& rect) {
    const UiRect r = DrawRect(rect);
    if (r.empty()) return;
    const bool filled = type_ == Type::Filled;
    if (filled && fillAmount_ <= 0) return;

    // The parts of the fill, each a convex region given by up to two half-planes.
    FillCuts cuts;
    // A full fill adds no cuts, and emitPiece then emits its quads whole.
    if (filled && fillAmount_ < 1) {
        FillCut c;
        c.count = 1;
        // The "less than" side is written with both signs flipped to fit the >= test. With left
        // 10, width 200 and amount 0.25, the cut keeps -x >= -60, which is x <= 60.
        if (fillMethod_ == FillMethod::Horizontal) {
            // Keep x <= left + f * width, or x >= right - f * width.
            if (fillOrigin_ == 1)
                c.n[0] = {1, 0}, c.d[0] = r.xMax() - fillAmount_ * r.width;
            else
                c.n[0] = {-1, 0}, c.d[0] = -(r.xMin() + fillAmount_ * r.width);
            cuts.push_back(c);
        } else if (fillMethod_ == FillMethod::Vertical) {
            // Origin 1 fills down from the top; other values fill up from the bottom, since y
            // grows upwards.
            if (fillOrigin_ == 1)
                c.n[0] = {0, 1}, c.d[0] = r.yMax() - fillAmount_ * r.height;
            else
                c.n[0] = {0, -1}, c.d[0] = -(r.yMin() + fillAmount_ * r.height);
            cuts.push_back(c);
        } else {
            // Clock hand from the origin, in pieces of at most 90 degrees (each one convex).
            static const float kStart[4] = {-90, 0, 90, 180};
            // Origins 0 to 3 start the hand at the bottom, right, top and left; values outside are
            // clamped to the nearest.
            const float start = kStart[std::clamp(fillOrigin_, 0, 3)];
            const float span = fillAmount_ * 360.0f;
            const glm::vec2 centre = r.center();
            const int pieces = static_cast<int>(std::ceil(span / 90.0f - 1e-4f));
            for (int i = 0; i < pieces; ++i) {
                // An amount of 0.6 spans 216 degrees, cut into 0 to 90, 90 to 180 and 180 to 216.
                const float a0 = static_cast<float>(i) * 90.0f;
                const float a1 = std::min(span, a0 + 90.0f);
                // Counter-clockwise range [lo, hi] in degrees.
                const float lo = fillClockwise_ ? start - a1 : start + a0;
                // Clockwise mirrors the range around the start: a quarter fill from the top (90)
                // covers 0 to 90, the upper right, and counter-clockwise it covers 90 to 180.
                const float hi = fillClockwise_ ? start - a0 : start + a1;
                const glm::vec2 d0(std::cos(glm::radians(lo)), std::sin(glm::radians(lo)));
                const glm::vec2 d1(std::cos(glm::radians(hi)), std::sin(glm::radians(hi)));
                FillCut w;
                // Left of d0 and right of d1, through the centre.
                w.n[0] = {-d0.y, d0.x};
                // For 0 to 90 degrees the normals are (0, 1) and (1, 0), which keep what is above
                // and to the right of the centre.
                w.d[0] = glm::dot(w.n[0], centre);
                w.n[1] = {d1.y, -d1.x};
                w.d[1] = glm::dot(w.n[1], centre);
                w.count = 2;
                cuts.push_back(w);
            }
        }
    }

    // This is color(), baked into the vertices. The graphic's own tint() is multiplied in when
    // drawing, so changing that needs no rebuild.
    const glm::vec4 tint = color();
    auto emitPiece = [&](const Corner(&quad)[4], float edge, float soft) {
        if (cuts.empty()) {
            Emit(mesh, Poly(quad, quad + 4), edge, soft);
            return;
        }
        for (const FillCut& c : cuts) {
            // Each cut starts from the full quad because clipping alters the polygon; the pieces
            // are emitted side by side.
            Poly poly(quad, quad + 4);
            for (int k = 0; k < c.count; ++k) ClipHalfPlane(poly, c.n[k], c.d[k]);
            Emit(mesh, poly, edge, soft);
        }
    };

    if (!sprite_) {
        // All corners share one atlas position, so clipping leaves the texel coordinates as they
        // are.
        const glm::vec2 uv = UiAtlas::Instance().solidUv();
        const Corner quad[4] = {{r.min(), uv, tint},
                                {{r.xMax(), r.yMin()}, uv, tint},
                                {r.max(), uv, tint},
                                {{r.xMin(), r.yMax()}, uv, tint}};
        emitPiece(quad, 0.5f, 0.0f);
        return;
    }

    const Sprite& sp = *sprite_;
    const glm::vec2 spriteSize = sp.size();
    // A filled image is sliced too when its sprite has a border; only Simple stretches the sprite
    // as a whole.
    const bool sliced = sp.hasBorder() && type_ != Type::Simple;
    // Canvas units per sprite pixel, per axis.
    glm::vec2 unit = r.size() / spriteSize;
    glm::vec4 border(0);
    if (sliced) {
        border = sp.border() / ppuMultiplier_;
        // Borders too large for the rectangle shrink together: left and right of 40 each in a
        // width of 60 give 0.75, so 30 each. One factor serves both axes, which keeps the corners
        // in proportion.
        float fit = 1.0f;
        if (border.x + border.z > r.width) fit = std::min(fit, r.width / (border.x + border.z));
        if (border.y + border.w > r.height) fit = std::min(fit, r.height / (border.y + border.w));
        border *= fit;
        // Layer insets and offsets now follow the scale of the corners instead of stretching with
        // the rectangle.
        unit = glm::vec2(fit / ppuMultiplier_);
    }

    for (const SpriteLayer& layer : sp.layers()) {
        const AtlasRegion& reg = sp.Region(layer.shape);
        if (!reg.valid()) continue;
        UiRect lr{r.x + layer.inset.x * unit.x + layer.offset.x * unit.x,
                  r.y + layer.inset.y * unit.y + layer.offset.y * unit.y,
                  r.width - (layer.inset.x + layer.inset.z) * unit.x,
                  r.height - (layer.inset.y + layer.inset.w) * unit.y};
        if (lr.empty()) continue;
        // Both values are shares of twice the range: with a range of 8, a grow of 4 lowers the
        // edge from 0.5 to 0.25, and a softness of 4 gives 0.25.
        const float edge = 0.5f - layer.grow / (2.0f * sp.range());
        const float soft = layer.softness / (2.0f * sp.range());
        auto colourAt = [&](float y) {
            // The gradient is measured over the whole layer, not the cell, so the colours of
            // neighbouring slices meet without a step.
            const float t = std::clamp((y - lr.y) / lr.height, 0.0f, 1.0f);
            return (layer.colorBottom + (layer.color - layer.colorBottom) * t) * tint;
        };
        auto uvAt = [&](float fx, float fy) {
            // fy counts up from the sprite's bottom while the region's rows count down from its
            // top, hence 1 - fy.
            return glm::vec2(static_cast<float>(reg.x) + fx * static_cast<float>(reg.w),
                             static_cast<float>(reg.y) + (1.0f - fy) * static_cast<float>(reg.h));
        };
        // Cell edges: positions and the matching fractions of the sprite.
        float xs[4], ys[4], fxs[4], fys[4];
        // These count edges, not cells: two edges make one cell per axis, four make three.
        int nx = 2, ny = 2;
        xs[0] = lr.xMin();
        fxs[0] = 0;
        ys[0] = lr.yMin();
        fys[0] = 0;
        if (sliced) {
            const glm::vec4 sb = sp.border();
            xs[1] = lr.xMin() + border.x;
            xs[2] = lr.xMax() - border.z;
            xs[3] = lr.xMax();
            // Positions use the fitted border, but fractions use the sprite's own: a border of 12
            // in a sprite 48 wide is 0.25, however large it is drawn.
            fxs[1] = sb.x / spriteSize.x;
            fxs[2] = 1.0f - sb.z / spriteSize.x;
            fxs[3] = 1;
            ys[1] = lr.yMin() + border.y;
            ys[2] = lr.yMax() - border.w;
            ys[3] = lr.yMax();
            fys[1] = sb.y / spriteSize.y;
            fys[2] = 1.0f - sb.w / spriteSize.y;
            fys[3] = 1;
            nx = ny = 4;
        } else {
            xs[1] = lr.xMax();
            fxs[1] = 1;
            ys[1] = lr.yMax();
            fys[1] = 1;
        }
        for (int j = 0; j + 1 < ny; ++j) {
            for (int i = 0; i + 1 < nx; ++i) {
                if (sliced && i == 1 && j == 1 && !fillCenter_) continue;
                // The middle cells vanish when the borders take up the whole layer, and their
                // edges cross when an inset layer is smaller still.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                const Corner quad[4] = {
                    {{xs[i], ys[j]}, uvAt(fxs[i], fys[j]), colourAt(ys[j])},
                    {{xs[i + 1], ys[j]}, uvAt(fxs[i + 1], fys[j]), colourAt(ys[j])},
                    {{xs[i + 1], ys[j + 1]}, uvAt(fxs[i + 1], fys[j + 1]), colourAt(ys[j + 1])},
                    {{xs[i], ys[j + 1]}, uvAt(fxs[i], fys[j + 1]), colourAt(ys[j + 1])}};
                emitPiece(quad, edge, soft);
            }
        }
    }
}

}  // namespace engine
