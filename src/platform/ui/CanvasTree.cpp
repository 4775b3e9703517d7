/*
 * Lays out the root canvases and flattens each into a run of nodes, one per enabled graphic, then
 * joins the runs in drawing order. Visit carries the inherited state (matrices, rectangle, alpha,
 * clip) down the hierarchy and sets aside nested canvases that sort on their own; Build gives each
 * of those a batch of its own. Raycast, RaycastAll and Hits read the finished lists, so Build must
 * run first, and node indices hold only until the next Build.
 */
#include "platform/ui/CanvasTree.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace engine {
void CanvasTree::Build(glm::vec2 screen, const Scene* scene) {
    screen_ = screen;
    nodes_.clear();
    batches_.clear();
    pending_.clear();

    std::size_t used = 0;  // parts_ filled this frame
    // Visits one subtree and moves its nodes from the end of nodes_ into a Part. nodes_ serves as
    // scratch space here and is back at its old size afterwards.
    auto runBatch = [&](Canvas* canvas, Transform* t, const State& parent, RenderMode mode, int order,
                        bool root) {
        const std::size_t before = nodes_.size();
        mode_ = mode;
        Visit(t, parent, true, root);
        if (used == parts_.size()) parts_.emplace_back();
        // Parts beyond the used count stay from earlier frames, so each field is set anew here.
        Part& p = parts_[used];
        p.batch = Batch{};
        p.batch.canvas = canvas;
        p.batch.mode = mode;
        p.batch.sortingOrder = order;
        p.nodes.assign(nodes_.begin() + static_cast<std::ptrdiff_t>(before), nodes_.end());
        nodes_.resize(before);
        p.discovery = static_cast<int>(used);
        ++used;
    };

    for (Canvas* c : Canvas::All()) {
        if (scene && &c->scene() != scene) continue;
        GameObject& go = c->gameObject();
        // A canvas under another enabled canvas is reached through its root, so it is not started
        // from here.
        if (go.destroyed() || !go.activeInHierarchy() || !c->enabled() || !c->isRootCanvas()) continue;
        const float s = c->ScaleFactor(screen);
        c->ApplyScreen(screen);
        Transform& t = go.transform();
        State root;
        // Canvas units to UI world: scale by s, with the canvas origin at the screen centre. At s
        // = 0.5 on a 540 x 960 screen, the point (100, 0) lands at (320, 480).
        root.draw = root.hit = UiAffine{{s, 0}, {0, s}, screen * 0.5f};
        root.rect = RectTransform::CanvasRootRect(*c, screen);
        runBatch(c, &t, root, c->renderMode(), c->sortingOrder(), true);
        parts_[used - 1].batch.scaleFactor = s;
        // Canvases below it that sort on their own.
        while (!pending_.empty()) {
            // Copied out before the erase, because runBatch holds a reference to its parent state
            // and may add further nested canvases to pending_.
            Pending p = pending_.front();
            pending_.erase(pending_.begin());
            runBatch(p.t->gameObject().GetComponent<Canvas>(), p.t, p.parent, p.mode, p.order, false);
            parts_[used - 1].batch.scaleFactor = s;
        }
    }

    // Through an index list: the discovery order breaks every tie, so a plain sort is stable and
    // needs no buffer of its own.
    partOrder_.resize(used);
    for (std::uint32_t i = 0; i < used; ++i) partOrder_[i] = i;
    // Camera mode outranks sortingOrder: a camera canvas of order 50 is still drawn before an
    // overlay canvas of order 0. With equal orders a nested canvas comes after its root, as it was
    // discovered later.
    std::sort(partOrder_.begin(), partOrder_.end(), [this](std::uint32_t ia, std::uint32_t ib) {
        const Part& a = parts_[ia];
        const Part& b = parts_[ib];
        const int ma = a.batch.mode == RenderMode::ScreenSpaceCamera ? 0 : 1;
        const int mb = b.batch.mode == RenderMode::ScreenSpaceCamera ? 0 : 1;
        if (ma != mb) return ma < mb;
        if (a.batch.sortingOrder != b.batch.sortingOrder) return a.batch.sortingOrder < b.batch.sortingOrder;
        return a.discovery < b.discovery;
    });
    // The ranges are set only now, since a node's final index depends on the batches placed before
    // it.
    for (std::uint32_t i : partOrder_) {
        Part& p = parts_[i];
        p.batch.first = static_cast<int>(nodes_.size());
        p.batch.count = static_cast<int>(p.nodes.size());
        nodes_.insert(nodes_.end(), p.nodes.begin(), p.nodes.end());
        batches_.push_back(p.batch);
    }
}

// Handles one object and then its children. The state is copied at each level, so what a node
// changes reaches its descendants but not its siblings.
void CanvasTree::Visit(Transform* t, const State& parent, bool batchRoot, bool rootCanvas) {
    GameObject& go = t->gameObject();
    if (go.destroyed() || !go.activeSelf()) return;
    RectTransform* rt = RectTransform::Find(go);
    RectTransform::Parts parts;
    if (rt) {
        parts = rt->parts();
    } else {
        parts.canvas = go.GetComponent<Canvas>();
        parts.graphic = go.GetComponent<Graphic>();
        parts.group = go.GetComponent<CanvasGroup>();
        parts.mask = go.GetComponent<RectMask2D>();
    }
    auto on = [](auto* c) { return (c && c->enabled()) ? c : nullptr; };
    if (!batchRoot) {
        if (auto* c = on(parts.canvas); c && c->overrideSorting()) {
            // The state kept is the parent's, before this object's own layout, because the later
            // Visit applies that itself. The canvas thus still inherits alpha and clip, and takes
            // the render mode of its root rather than its own.
            pending_.push_back({t, parent, mode_, c->sortingOrder()});
            return;
        }
    }
    State s = parent;
    // A root canvas already has its matrix and rectangle from Build; applying its own Transform as
    // well would scale it twice.
    if (!rootCanvas) {
        UiAffine drawLocal, hitLocal;
        if (rt) {
            s.rect = rt->Layout(parent.rect);
            hitLocal = UiAffine::FromMatrix(rt->LocalMatrix(false));
            // The second matrix is built only while a visual scale is in effect. Both are passed
            // down, so a pressed button's label shrinks with it while the hit area stays the same.
            drawLocal = rt->visualScale() == 1.0f ? hitLocal : UiAffine::FromMatrix(rt->LocalMatrix(true));
        } else {
            hitLocal = drawLocal = UiAffine::FromMatrix(t->localMatrix());
        }
        s.draw = parent.draw * drawLocal;
        s.hit = parent.hit * hitLocal;
    }
    // Comes before the graphic, so a group also affects the graphic on its own object.
    if (auto* g = on(parts.group)) {
        if (g->ignoreParentGroups()) {
            s.alpha = g->alpha();
            s.interactable = g->interactable();
            s.blocks = g->blocksRaycasts();
        } else {
            s.alpha *= g->alpha();
            s.interactable = s.interactable && g->interactable();
            s.blocks = s.blocks && g->blocksRaycasts();
        }
    }
    if (auto* g = on(parts.graphic)) {
        Node n;
        n.go = &go;
        n.graphic = g;
        n.draw = s.draw;
        n.hit = s.hit;
        n.rect = s.rect;
        n.alpha = s.alpha;
        n.raycast = g->raycastTarget() && s.blocks;
        n.clipped = s.clipped;
        n.clip = s.clip;
        nodes_.push_back(n);
    }
    // Comes after the graphic, so a mask clips its descendants but not the graphic on its own
    // object.
    if (on(parts.mask)) {
        const glm::vec2 c[4] = {s.hit.Apply(s.rect.min()), s.hit.Apply({s.rect.xMax(), s.rect.yMin()}),
                                s.hit.Apply(s.rect.max()), s.hit.Apply({s.rect.xMin(), s.rect.yMax()})};
        // Clips are upright rectangles in UI world space, so a rotated mask clips to its bounding
        // box: a square of side 100 turned by 45 degrees clips to about 141 x 141.
        glm::vec2 mn = c[0], mx = c[0];
        for (const glm::vec2& p : c) {
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
        }
        const UiRect box = UiRect::MinMax(mn, mx);
        s.clip = s.clipped ? s.clip.Intersect(box) : box;
        s.clipped = true;
    }
    for (int i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i), s, false, false);
}

bool CanvasTree::Hits(const Node& n, glm::vec2 world) const {
    if (!n.raycast) return false;
    if (n.clipped && !n.clip.Contains(world)) return false;
    // The point is taken back into the node's own space, so rotated and scaled rectangles are
    // tested exactly.
    return n.rect.Contains(n.hit.Inverse().Apply(world));
}

int CanvasTree::Raycast(glm::vec2 world) const {
    // Batches and the nodes inside them are walked from last to first, so the first hit is the one
    // painted on top.
    for (auto b = batches_.rbegin(); b != batches_.rend(); ++b)
        for (int i = b->first + b->count - 1; i >= b->first; --i)
            if (Hits(nodes_[static_cast<std::size_t>(i)], world)) return i;
    return -1;
}

void CanvasTree::RaycastAll(glm::vec2 world, std::vector<int>& out) const {
    out.clear();
    for (auto b = batches_.rbegin(); b != batches_.rend(); ++b)
        for (int i = b->first + b->count - 1; i >= b->first; --i)
            if (Hits(nodes_[static_cast<std::size_t>(i)], world)) out.push_back(i);
}

}  // namespace engine
