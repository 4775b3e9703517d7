#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/UiAffine.h"
#include "platform/ui/UiRect.h"

namespace engine {

class GameObject;
class Graphic;
class RectTransform;
class Scene;
class Transform;

// The active canvases of a scene laid out for one screen and flattened into drawing order:
// canvases in camera mode first, then overlay canvases, each group by sortingOrder; inside a
// canvas, parents before children and earlier siblings before later ones. Hit tests walk the
// same order backwards, so the pointer finds what is drawn on top.
class CanvasTree {
public:
    struct Node {
        GameObject* go = nullptr;
        Graphic* graphic = nullptr;
        UiAffine draw;  // rectangle space -> UI world, with the press bounce
        UiAffine hit;   // the same without it
        UiRect rect;    // in the node's own space
        float alpha = 1;
        bool raycast = false;  // a raycast target the pointer can reach
        bool clipped = false;
        UiRect clip;  // UI world, when clipped
    };
    struct Batch {
        Canvas* canvas = nullptr;
        int first = 0, count = 0;  // range in nodes()
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        int sortingOrder = 0;
        float scaleFactor = 1;
    };

    // Lays out every active canvas of the scene (of every scene when null).
    void Build(glm::vec2 screen, const Scene* scene);
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Batch>& batches() const { return batches_; }  // drawing order
    glm::vec2 screen() const { return screen_; }

    // The topmost raycast target under a UI-world point, or -1.
    int Raycast(glm::vec2 world) const;
    // All of them, topmost first.
    void RaycastAll(glm::vec2 world, std::vector<int>& out) const;

private:
    struct State {
        UiAffine draw, hit;
        UiRect rect;
        float alpha = 1;
        bool interactable = true, blocks = true;
        bool clipped = false;
        UiRect clip;
    };
    struct Pending {
        Transform* t;
        State parent;
        RenderMode mode;
        int order;
    };
    void Visit(Transform* t, const State& parent, bool batchRoot, bool rootCanvas);
    bool Hits(const Node& n, glm::vec2 world) const;

    // A canvas batch while the tree is built, before the batches are put in drawing order.
    struct Part {
        Batch batch;
        std::vector<Node> nodes;
        int discovery = 0;
    };

    std::vector<Node> nodes_;
    std::vector<Batch> batches_;
    std::vector<Pending> pending_;
    // Kept from frame to frame with the capacity of their lists, so a steady frame lays out
    // without touching the heap.
    std::vector<Part> parts_;
    std::vector<std::uint32_t> partOrder_;
    glm::vec2 screen_{0};
    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
};

}  // namespace engine
