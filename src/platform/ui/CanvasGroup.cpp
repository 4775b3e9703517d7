/*
 * Clamps a group's alpha and combines the enabled groups on and above an object by walking up its
 * parents.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void CanvasGroup::alpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

CanvasGroup::State CanvasGroup::Combined(const GameObject& go) {
    State s;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        const RectTransform* rt = RectTransform::Find(t->gameObject());
        CanvasGroup* g = rt ? rt->parts().group : t->gameObject().GetComponent<CanvasGroup>();
        // A disabled group is skipped whole, so its ignoreParentGroups does not end the walk
        // either.
        if (!g || !g->enabled()) continue;
        s.alpha *= g->alpha_;
        s.interactable = s.interactable && g->interactable_;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts_;
        // Tested after the group's own values are applied, so it still counts itself.
        if (g->ignoreParentGroups_) break;
    }
    return s;
}

}  // namespace engine
