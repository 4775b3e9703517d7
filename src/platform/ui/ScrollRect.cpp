/*
 * Scrolls a content rectangle behind a masked viewport by drag, wheel, inertia or normalized
 * position. The work is done in the viewport's space: GetBounds measures both rectangles there,
 * CalculateOffset tells how far the content must go back to cover the view, and MoveContent
 * applies a shift and raises onValueChanged. Drag events move the content directly, and LateUpdate
 * samples its speed meanwhile; after release the same velocity_ drives the glide or the spring
 * back.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Maps an overshoot to a shown distance that grows ever more slowly and stays below viewSize. An
// overshoot of 200 in a view of 110 gives 200 * 0.55 / 110 = 1, so half the view, 55, with the
// sign of the overshoot.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.0f - 1.0f / ((std::abs(over) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (over < 0 ? -1.0f : 1.0f);
}

// Critically damped approach of `target`, as game engines usually do it.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target from either side; it then stops there with
    // zero speed instead of swinging across.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

UiRect Bounding(const glm::mat4& m, const UiRect& r) {
    const glm::vec2 c[4] = {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
    glm::vec2 mn(1e30f), mx(-1e30f);
    for (const glm::vec2& p : c) {
        const glm::vec2 q(m * glm::vec4(p, 0, 1));
        mn = glm::min(mn, q);
        mx = glm::max(mx, q);
    }
    return UiRect::MinMax(mn, mx);
}

}  // namespace

void ScrollRect::Awake() {
    // Comes first because viewport() falls back to this object's own rectangle.
    RectTransform::Of(gameObject());
    RectTransform* v = viewport();
    if (!v->gameObject().GetComponent<RectMask2D>()) v->gameObject().AddComponent<RectMask2D>();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = glm::vec2(0);
    // Forgets the last position, so a drag after re-enabling does not take the jump since then for
    // speed.
    hasPrev_ = false;
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return RectTransform::Of(gameObject());
}

void ScrollRect::content(RectTransform* c) {
    content_ = c;
}

void ScrollRect::viewport(RectTransform* v) {
    viewport_ = v;
    if (v && !v->gameObject().GetComponent<RectMask2D>()) v->gameObject().AddComponent<RectMask2D>();
}

glm::vec2 ScrollRect::WorldToView(glm::vec2 world) const {
    return glm::vec2(glm::inverse(viewport()->localToWorld()) * glm::vec4(world, 0, 1));
}

ScrollRect::Bounds ScrollRect::GetBounds() const {
    Bounds b;
    RectTransform* v = viewport();
    b.view = v->rect();
    RectTransform* c = content_.get();
    if (!c) {
        // Content equal to the view leaves nothing hidden and no offset to correct.
        b.content = b.view;
        return b;
    }
    const glm::mat4 toView = glm::inverse(v->localToWorld()) * c->localToWorld();
    b.content = Bounding(toView, c->rect());
    // Content smaller than the view counts as view-sized, placed by its pivot.
    const glm::vec2 excess = glm::max(b.view.size() - b.content.size(), glm::vec2(0));
    const glm::vec2 pivot = c->pivot();
    // Content 40 high in a view of 100 with pivot 1 gets 60 added below, so its top edge stays
    // put.
    b.content.x -= excess.x * pivot.x;
    b.content.y -= excess.y * pivot.y;
    b.content.width += excess.x;
    b.content.height += excess.y;
    return b;
}

// For a view from -50 to 50 and content from -50 to 150, a delta of 20 puts the lower edge at -30
// and gives -20. GetBounds makes the content at least view-sized, so a gap can open on one side at
// a time. Locked axes give 0, and the small tolerance ignores rounding.
glm::vec2 ScrollRect::CalculateOffset(const Bounds& b, glm::vec2 delta) const {
    glm::vec2 offset(0);
    if (movementType == MovementType::Unrestricted) return offset;
    const glm::vec2 mn = b.content.min() + delta, mx = b.content.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        if (mn[a] > b.view.min()[a] + 1e-4f)
            offset[a] = b.view.min()[a] - mn[a];
        else if (mx[a] < b.view.max()[a] - 1e-4f)
            offset[a] = b.view.max()[a] - mx[a];
    }
    return offset;
}

void ScrollRect::MoveContent(glm::vec2 viewDelta) {
    RectTransform* c = content_.get();
    if (!c || viewDelta == glm::vec2(0)) return;
    // The delta in the content's parent space (where anchoredPosition lives).
    const glm::mat4 viewToWorld = viewport()->localToWorld();
    glm::mat4 parentToWorld(1);
    if (Transform* p = c->transform().parent()) {
        if (auto* prt = p->gameObject().GetComponent<RectTransform>())
            parentToWorld = prt->localToWorld();
        else
            parentToWorld = p->localToWorldMatrix();
    }
    // The w of 0 transforms a direction, leaving translations out.
    const glm::vec2 worldDelta(viewToWorld * glm::vec4(viewDelta, 0, 0));
    const glm::vec2 parentDelta(glm::inverse(parentToWorld) * glm::vec4(worldDelta, 0, 0));
    c->anchoredPosition(c->anchoredPosition() + parentDelta);
    onValueChanged.Invoke(normalizedPosition());
}

float ScrollRect::NormalizedOnAxis(int a) const {
    const Bounds b = GetBounds();
    const float hidden = b.content.size()[a] - b.view.size()[a];
    // With nothing to scroll the division is skipped and the result is 0 or 1.
    if (hidden <= 1e-4f) return b.view.min()[a] > b.content.min()[a] + 1e-4f ? 1.0f : 0.0f;
    return (b.view.min()[a] - b.content.min()[a]) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(float value, int a) {
    const Bounds b = GetBounds();
    const float hidden = b.content.size()[a] - b.view.size()[a];
    // Value 0 aligns the lower or left edges, 1 the upper or right ones: a view from -50 to 50
    // with 100 hidden puts the content at -150 to 50 for 1. The value is not clamped.
    const float wantMin = b.view.min()[a] - value * std::max(hidden, 0.0f);
    glm::vec2 d(0);
    d[a] = wantMin - b.content.min()[a];
    if (std::abs(d[a]) > 1e-4f) MoveContent(d);
    // Stops inertia from carrying the content away from the position just set.
    velocity_[a] = 0;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    return {NormalizedOnAxis(0), NormalizedOnAxis(1)};
}
void ScrollRect::normalizedPosition(glm::vec2 p) {
    // Each axis moves separately with fresh bounds, so one call can raise onValueChanged twice.
    SetNormalizedOnAxis(p.x, 0);
    SetNormalizedOnAxis(p.y, 1);
}
float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedOnAxis(1);
}
void ScrollRect::verticalNormalizedPosition(float v) {
    SetNormalizedOnAxis(v, 1);
}
float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedOnAxis(0);
}
void ScrollRect::horizontalNormalizedPosition(float v) {
    SetNormalizedOnAxis(v, 0);
}

void ScrollRect::OnBeginDrag(glm::vec2 world) {
    if (!content_) return;
    dragging_ = true;
    velocity_ = glm::vec2(0);
    // Later drags are measured from this start, not summed step by step, so the content stays tied
    // to the pointer.
    dragStartPointer_ = WorldToView(world);
    dragStartContent_ = GetBounds().content.min();
}

void ScrollRect::OnDrag(glm::vec2 world) {
    if (!dragging_ || !content_) return;
    const Bounds b = GetBounds();
    glm::vec2 pointerDelta = WorldToView(world) - dragStartPointer_;
    if (!horizontal) pointerDelta.x = 0;
    if (!vertical) pointerDelta.y = 0;
    glm::vec2 target = dragStartContent_ + pointerDelta;
    const glm::vec2 offset = CalculateOffset(b, target - b.content.min());
    // Puts the target back at the edge, which is where Clamped stops. Elastic then lets part of
    // the overshoot through: pulled 200 past the edge in a view of 110, the content shows 55
    // beyond it.
    target += offset;
    if (movementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) target[a] -= RubberDelta(offset[a], b.view.size()[a]);
    }
    MoveContent(target - b.content.min());
}

void ScrollRect::OnEndDrag(glm::vec2) {
    // velocity_ is kept, so LateUpdate can carry the movement on.
    dragging_ = false;
}

void ScrollRect::OnScroll(float wheel) {
    if (!content_ || wheel == 0) return;
    // Wheel up shows what is above: the content moves down.
    glm::vec2 delta(0);
    if (vertical)
        delta.y = -wheel * scrollSensitivity;
    else if (horizontal)
        delta.x = wheel * scrollSensitivity;
    const Bounds b = GetBounds();
    if (movementType == MovementType::Clamped) delta += CalculateOffset(b, delta);
    MoveContent(delta);
    // Drops leftover speed, so the spring back starts from rest.
    if (movementType == MovementType::Elastic) velocity_ = glm::vec2(0);
}

void ScrollRect::LateUpdate() {
    if (!content_) return;
    const float dt = Time::unscaledDeltaTime;
    // Also guards the division by dt below.
    if (dt <= 0) return;
    Bounds b = GetBounds();
    const glm::vec2 offset = CalculateOffset(b, glm::vec2(0));
    if (!dragging_ && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
        glm::vec2 pos = b.content.min();
        const glm::vec2 start = pos;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                // The spring takes precedence over inertia while the content is out of range.
                pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at rate
                // 0.25, two steps of half a second halve the speed twice, the same as one full
                // second.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                pos[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Also brings back content that is out of range without any speed, as after a size
            // change.
            const glm::vec2 fix = CalculateOffset(b, pos - start);
            pos += fix;
            for (int a = 0; a < 2; ++a)
                if (fix[a] != 0) velocity_[a] = 0;
        }
        MoveContent(pos - start);
        // Measured again because the content has just moved, and this position is stored for the
        // next frame.
        b = GetBounds();
    }
    if (dragging_ && inertia) {
        if (hasPrev_) {
            const glm::vec2 v = (b.content.min() - prevContentMin_) / dt;
            // Blends towards the measured speed to even out jerky frames: at dt 0.02 it takes a
            // fifth of the difference, and from 0.1 upwards all of it.
            velocity_ += (v - velocity_) * std::min(1.0f, dt * 10.0f);
        }
    }
    // Stored outside drags too, so the first sample of a drag compares with the frame before.
    prevContentMin_ = b.content.min();
    hasPrev_ = true;
}

}  // namespace engine
