/*
 * Works out a UI rectangle from anchors, pivot, size and offset inside the nearest RectTransform
 * above, and maps it to UI world space. The position lives both in anchoredPosition_ and in the
 * Transform: Absorb takes over a position written to the Transform and Write puts the computed
 * pivot back, so Absorb has to come first or the outside move is lost. Reads walk up the parents
 * on demand, while Layout takes a parent rectangle the caller already has. An enabled root canvas
 * skips this and gets its rectangle and matrix from the screen.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace engine {

RectTransform* RectTransform::Find(const GameObject& go) {
    // The exact type test is enough because RectTransform is final. A component being destroyed is
    // passed over, so Of can add a fresh one.
    for (auto& c : go.components())
        if (typeid(*c) == typeid(RectTransform) && !c->isBeingDestroyed())
            return static_cast<RectTransform*>(c.get());
    return nullptr;
}

RectTransform* RectTransform::Of(GameObject& go) {
    if (auto* rt = Find(go)) return rt;
    return go.AddComponent<RectTransform>();
}

const RectTransform::Parts& RectTransform::parts() const {
    const auto& list = gameObject().components();
    // The key holds type and dying flag besides the address, since a new component may reuse a
    // freed one's address and a dying one must drop out of the parts while still listed.
    bool same = partsValid_ && partsKey_.size() == list.size();
    for (std::size_t i = 0; same && i < list.size(); ++i) {
        const Component* c = list[i].get();
        same = partsKey_[i].component == c && partsKey_[i].type == &typeid(*c) &&
               partsKey_[i].dying == c->isBeingDestroyed();
    }
    if (same) return parts_;
    parts_ = Parts{};
    partsKey_.clear();
    for (auto& up : list) {
        Component* c = up.get();
        partsKey_.push_back({c, &typeid(*c), c->isBeingDestroyed()});
        if (c->isBeingDestroyed()) continue;
        if (!parts_.canvas) parts_.canvas = dynamic_cast<Canvas*>(c);
        if (!parts_.graphic) parts_.graphic = dynamic_cast<Graphic*>(c);
        if (!parts_.group) parts_.group = dynamic_cast<CanvasGroup*>(c);
        if (!parts_.mask) parts_.mask = dynamic_cast<RectMask2D*>(c);
    }
    partsValid_ = true;
    return parts_;
}

// A disabled or nested canvas gives nullptr, so its object is laid out like an ordinary rectangle.
const Canvas* RectTransform::RootCanvasHere() const {
    const Canvas* c = parts().canvas;
    return (c && c->enabled() && c->isRootCanvas()) ? c : nullptr;
}

UiRect RectTransform::CanvasRootRect(const Canvas& c, glm::vec2 screen) {
    const glm::vec2 s = c.Size(screen);
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

UiRect RectTransform::ParentRect() const {
    // A plain object in between (no RectTransform) passes its parent's rectangle through.
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* prt = Find(p->gameObject())) return prt->rect();
    return {};
}

// Inside a parent rectangle {-100, -50, 200, 100}, anchors 0 and 1 with sizeDelta (-20, -20) give
// size (180, 80). With a centred pivot and anchoredPosition 0, pivotPos is (0, 0) in the parent's
// space and the result is {-90, -40, 180, 80} in the rectangle's own space.
UiRect RectTransform::Compute(const UiRect& pr, glm::vec2& pivotPos) const {
    const glm::vec2 aMin = pr.min() + anchorMin_ * pr.size();
    const glm::vec2 aMax = pr.min() + anchorMax_ * pr.size();
    const glm::vec2 size = (aMax - aMin) + sizeDelta_;
    pivotPos = aMin + (aMax - aMin) * pivot_ + anchoredPosition_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

bool RectTransform::MovedOutside() const {
    if (RootCanvasHere()) return false;
    const glm::vec3 lp = transform().localPosition();
    // Before the first Write there is nothing to compare with, so a non-zero local position counts
    // as placed from outside.
    if (!synced_) return lp.x != 0 || lp.y != 0;
    return lp.x != lastWritten_.x || lp.y != lastWritten_.y;
}

void RectTransform::Absorb(const UiRect& pr) const {
    if (!MovedOutside()) return;
    // Someone placed the Transform: the pivot goes where they put it.
    const glm::vec3 lp = transform().localPosition();
    const glm::vec2 aMin = pr.min() + anchorMin_ * pr.size();
    const glm::vec2 aMax = pr.min() + anchorMax_ * pr.size();
    // Solves Compute's pivot formula for anchoredPosition_: with both anchors at the parent's
    // corner (-100, -50), a local position of (-70, -50) becomes (30, 0).
    anchoredPosition_ = glm::vec2(lp) - (aMin + (aMax - aMin) * pivot_);
    synced_ = true;
    lastWritten_ = glm::vec2(lp);
}

void RectTransform::Write(const UiRect& pr) const {
    glm::vec2 pivotPos;
    Compute(pr, pivotPos);
    Transform& t = transform();
    const glm::vec3 lp = t.localPosition();
    // The depth z is kept, and an unchanged position is not set again.
    if (lp.x != pivotPos.x || lp.y != pivotPos.y) t.localPosition(glm::vec3(pivotPos, lp.z));
    lastWritten_ = pivotPos;
    synced_ = true;
}

void RectTransform::Relayout() const {
    if (RootCanvasHere()) return;
    const UiRect pr = ParentRect();
    Absorb(pr);
    Write(pr);
}

UiRect RectTransform::Layout(const UiRect& parentRect) {
    Absorb(parentRect);
    Write(parentRect);
    glm::vec2 pivotPos;
    return Compute(parentRect, pivotPos);
}

glm::vec2 RectTransform::anchoredPosition() const {
    if (MovedOutside()) Absorb(ParentRect());
    return anchoredPosition_;
}

void RectTransform::anchoredPosition(glm::vec2 v) {
    const UiRect pr = ParentRect();
    Absorb(pr);
    anchoredPosition_ = v;
    if (!RootCanvasHere()) Write(pr);
}

// Every setter first takes over a position written to the Transform, so the rectangle's other
// properties change around where the object is now.
#define LIFTOFF_RT_SETTER(name, field)      \
    void RectTransform::name(glm::vec2 v) { \
        const UiRect pr = ParentRect();     \
        Absorb(pr);                         \
        field = v;                          \
        if (!RootCanvasHere()) Write(pr);   \
    }
// These keep anchoredPosition_, so the rectangle may move or resize: under a parent 200 wide with
// sizeDelta 100, taking anchorMin.x from 0.5 to 0 widens it from 100 to 200.
LIFTOFF_RT_SETTER(anchorMin, anchorMin_)
LIFTOFF_RT_SETTER(anchorMax, anchorMax_)
LIFTOFF_RT_SETTER(pivot, pivot_)
LIFTOFF_RT_SETTER(sizeDelta, sizeDelta_)
#undef LIFTOFF_RT_SETTER

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_);
}

// Moves the lower-left corner and leaves offsetMax as it was. From offsets -50 and 50 with a
// centred pivot, setting -20 gives d = 30, sizeDelta 70 and anchoredPosition 15, so the upper
// offset is still 15 + 35 = 50. Reading offsetMin() first also absorbs an outside position, so no
// separate Absorb is needed.
void RectTransform::offsetMin(glm::vec2 v) {
    const glm::vec2 d = v - offsetMin();
    const UiRect pr = ParentRect();
    sizeDelta_ -= d;
    anchoredPosition_ += d * (glm::vec2(1) - pivot_);
    if (!RootCanvasHere()) Write(pr);
}

// Mirror of the offsetMin setter: the growth is shared out by the pivot so that offsetMin stays.
void RectTransform::offsetMax(glm::vec2 v) {
    const glm::vec2 d = v - offsetMax();
    const UiRect pr = ParentRect();
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    if (!RootCanvasHere()) Write(pr);
}

void RectTransform::SetAnchors(glm::vec2 mn, glm::vec2 mx) {
    const UiRect pr = ParentRect();
    Absorb(pr);
    anchorMin_ = mn;
    anchorMax_ = mx;
    if (!RootCanvasHere()) Write(pr);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    const UiRect pr = ParentRect();
    anchorMin_ = anchorMax_ = pivot_ = anchor;
    anchoredPosition_ = position;
    sizeDelta_ = size;
    // Marks the current Transform position as already known instead of absorbing it, so the values
    // just given win. On a root canvas, where Write is skipped, these lines alone do that.
    synced_ = true;
    lastWritten_ = glm::vec2(transform().localPosition());
    if (!RootCanvasHere()) Write(pr);
}

void RectTransform::Stretch(glm::vec2 offMin, glm::vec2 offMax) {
    const UiRect pr = ParentRect();
    anchorMin_ = glm::vec2(0);
    anchorMax_ = glm::vec2(1);
    sizeDelta_ = offMax - offMin;
    // The pivot is kept and the position follows from it: offsets 10 and -10 give sizeDelta -20
    // and, with pivot 0.5, position 0.
    anchoredPosition_ = offMin + sizeDelta_ * pivot_;
    synced_ = true;
    lastWritten_ = glm::vec2(transform().localPosition());
    if (!RootCanvasHere()) Write(pr);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const UiRect pr = ParentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    glm::vec2 sd = sizeDelta_;
    // The anchors already supply part of the size: under a parent 200 wide with anchors 0 and 1,
    // asking for 150 stores -50.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    sizeDelta(sd);
}

UiRect RectTransform::rect() const {
    if (const Canvas* c = RootCanvasHere()) return CanvasRootRect(*c, Canvas::ScreenSize());
    const UiRect pr = ParentRect();
    // Updates the stored position only; the Transform is not written here.
    if (MovedOutside()) Absorb(pr);
    glm::vec2 pivotPos;
    return Compute(pr, pivotPos);
}

glm::mat4 RectTransform::LocalMatrix(bool withVisualScale) const {
    const Transform& t = transform();
    glm::mat4 m = glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale() * (withVisualScale ? visualScale_ : 1.0f));
}

glm::mat4 RectTransform::localToWorld() const {
    if (const Canvas* c = RootCanvasHere()) {
        const glm::vec2 screen = Canvas::ScreenSize();
        const float s = c->ScaleFactor(screen);
        // The canvas origin is the screen centre: at 1920 x 1080 and scale 2, local (10, 0) lands
        // on (980, 540).
        return glm::scale(glm::translate(glm::mat4(1), glm::vec3(screen * 0.5f, 0)), glm::vec3(s, s, 1));
    }
    // Must precede LocalMatrix, which reads the local position that this brings up to date.
    Relayout();
    Transform* p = transform().parent();
    glm::mat4 parent(1);
    if (p) {
        if (auto* prt = Find(p->gameObject()))
            parent = prt->localToWorld();
        else
            parent = p->localToWorldMatrix();
    }
    return parent * LocalMatrix(false);
}

void RectTransform::GetWorldCorners(glm::vec3 (&corners)[4]) const {
    const UiRect r = rect();
    const glm::mat4 m = localToWorld();
    const glm::vec2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(local[i], 0, 1));
}

UiRect RectTransform::worldRect() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    glm::vec2 mn(c[0]), mx(c[0]);
    // Taking extremes over all four corners keeps the box right for a rotated rectangle.
    for (auto& p : c) {
        mn = glm::min(mn, glm::vec2(p));
        mx = glm::max(mx, glm::vec2(p));
    }
    return UiRect::MinMax(mn, mx);
}

Canvas* RectTransform::canvas() const {
    // The walk goes on to the top, so the outermost enabled canvas replaces nearer ones.
    Canvas* root = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

UiRect RectTransform::canvasRect() const {
    const UiRect w = worldRect();
    const Canvas* c = canvas();
    const float s = c ? c->scaleFactor() : 1.0f;
    return {w.x / s, w.y / s, w.width / s, w.height / s};
}

UiRect RectTransform::screenRect() const {
    const UiRect w = worldRect();
    const float h = Canvas::ScreenSize().y;
    // Flips y: on a screen 1080 high, a box from y = 100 to 150 has its top at 930.
    return {w.x, h - w.yMax(), w.width, w.height};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    // The point is brought into the rectangle's own space, so a rotated rectangle is tested by its
    // true shape and not by its bounding box.
    const glm::mat4 inv = glm::inverse(localToWorld());
    const glm::vec2 local(inv * glm::vec4(Canvas::ScreenToWorld(screen), 0, 1));
    return rect().Contains(local);
}

}  // namespace engine
