/*
 * Gives the object a RectTransform on waking, adding one when missing.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void RectMask2D::Awake() {
    RectTransform::Of(gameObject());
}

}  // namespace engine
