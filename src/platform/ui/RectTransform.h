#pragma once
#include <glm/glm.hpp>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;

// The rectangle of a UI object inside its parent's rectangle:
//   anchors (fractions of the parent's rectangle) give a reference box; its size plus sizeDelta
//   is this rectangle's size; the pivot (fraction of this rectangle) sits at anchoredPosition
//   from the point of the reference box that lies at the pivot's fractions.
// Rotation and scale come from the object's Transform (about the pivot). The Transform's local
// position is kept at the pivot, so writing it (or the world position) moves the rectangle, and
// anchoredPosition follows.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // Room for the key of an object's usual handful of components, made with the object: a
    // rectangle first shown in play looks its parts up without growing the key.
    RectTransform() { partsKey_.reserve(8); }

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject& go);
    // The object's RectTransform or nullptr (a quick scan, no casts).
    static RectTransform* Find(const GameObject& go);

    // The UI components on this object, looked up again only when its component list changed.
    struct Parts {
        Canvas* canvas = nullptr;
        Graphic* graphic = nullptr;
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
    };
    const Parts& parts() const;

    glm::vec2 anchorMin() const { return anchorMin_; }
    void anchorMin(glm::vec2 v);
    glm::vec2 anchorMax() const { return anchorMax_; }
    void anchorMax(glm::vec2 v);
    glm::vec2 pivot() const { return pivot_; }
    void pivot(glm::vec2 v);
    glm::vec2 anchoredPosition() const;
    void anchoredPosition(glm::vec2 v);
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(glm::vec2 v);
    // Lower-left and upper-right corners relative to the anchor box's corners.
    glm::vec2 offsetMin() const;
    void offsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const;
    void offsetMax(glm::vec2 v);

    // Shorthands for scene building.
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // Anchor, pivot and position at one point of the parent (e.g. (0.5, 1) = top centre).
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by the offsets (left/bottom positive, right/top negative).
    void Stretch(glm::vec2 offsetMin = glm::vec2(0), glm::vec2 offsetMax = glm::vec2(0));
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // This rectangle in its own space (the pivot is the origin).
    UiRect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // This rectangle's space -> UI world (screen pixels, origin bottom-left).
    glm::mat4 localToWorld() const;
    // Corners in UI world: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    UiRect worldRect() const;   // bounding box in UI world
    UiRect canvasRect() const;  // bounding box in canvas units, from the canvas's lower-left corner
    UiRect screenRect() const;  // bounding box in window pixels; x, y is the top-left corner
    bool ContainsScreenPoint(glm::vec2 screen) const;
    Canvas* canvas() const;  // the root canvas above (or on) this object

    // Extra scale used only for drawing (a pressed button's bounce); hit tests ignore it.
    float visualScale() const { return visualScale_; }
    void visualScale(float s) { visualScale_ = s; }

    // One layout step for a known parent rectangle: returns this rectangle and keeps the
    // Transform's local position at the pivot (taking over a position someone else wrote).
    UiRect Layout(const UiRect& parentRect);
    // Local matrix for a layout done with Layout(): position from the Transform, rotation and
    // scale (times visualScale when asked).
    glm::mat4 LocalMatrix(bool withVisualScale) const;

    // The driven rectangle of a root canvas for a screen size.
    static UiRect CanvasRootRect(const Canvas& c, glm::vec2 screen);

private:
    UiRect ParentRect() const;
    UiRect Compute(const UiRect& parentRect, glm::vec2& pivotPos) const;
    bool MovedOutside() const;
    void Absorb(const UiRect& parentRect) const;
    void Write(const UiRect& parentRect) const;
    void Relayout() const;
    const Canvas* RootCanvasHere() const;

    glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0};
    glm::vec2 sizeDelta_{100};
    float visualScale_ = 1;
    mutable bool synced_ = false;
    mutable glm::vec2 lastWritten_{0};
    struct PartKey {
        const Component* component;
        const std::type_info* type;
        bool dying;
    };
    mutable Parts parts_;
    mutable std::vector<PartKey> partsKey_;
    mutable bool partsValid_ = false;
};

}  // namespace engine
