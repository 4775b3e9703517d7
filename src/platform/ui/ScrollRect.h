#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiRect.h"

namespace engine {

class RectTransform;

// A scroll view: the content rectangle (a child of the viewport) moves under the viewport,
// dragged by the pointer or moved by the wheel, keeps gliding after a flick (inertia) and springs
// back inside its bounds (elastic) or stops at them (clamped). The viewport clips its content.
// Normalised positions run from 0 (bottom / left end shown) to 1 (top / right end shown).
class ScrollRect : public Component {
public:
    enum class MovementType : std::int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    RectTransform* content() const { return content_.get(); }
    void content(RectTransform* c);
    // The viewport; the scroll view's own rectangle when unset.
    RectTransform* viewport() const;
    void viewport(RectTransform* v);

    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 120;    // canvas units per wheel step
    Event<glm::vec2> onValueChanged;  // the normalised position after a move

    glm::vec2 velocity() const { return velocity_; }
    void velocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0); }
    bool dragging() const { return dragging_; }

    glm::vec2 normalizedPosition() const;
    void normalizedPosition(glm::vec2 p);
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const;
    void horizontalNormalizedPosition(float v);

    // Called by the event system; points in UI world coordinates.
    void OnBeginDrag(glm::vec2 world);
    void OnDrag(glm::vec2 world);
    void OnEndDrag(glm::vec2 world);
    void OnScroll(float wheel);

private:
    struct Bounds {
        UiRect view, content;  // in the viewport's space
    };
    Bounds GetBounds() const;
    glm::vec2 CalculateOffset(const Bounds& b, glm::vec2 delta) const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    // Moves the content by a delta in the viewport's space.
    void MoveContent(glm::vec2 viewDelta);
    glm::vec2 WorldToView(glm::vec2 world) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    glm::vec2 velocity_{0};
    bool dragging_ = false;
    glm::vec2 dragStartPointer_{0};  // viewport space
    glm::vec2 dragStartContent_{0};  // content's lower-left corner at the press, viewport space
    glm::vec2 prevContentMin_{0};
    bool hasPrev_ = false;
};

}  // namespace engine
