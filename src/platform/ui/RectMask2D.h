#pragma once
#include "platform/core/Component.h"

namespace engine {

// Clips everything below its object (drawing and pointer hits) to the object's rectangle,
// axis-aligned on screen. A scroll view's viewport carries one.
class RectMask2D : public Component {
public:
    void Awake() override;
};

}  // namespace engine
