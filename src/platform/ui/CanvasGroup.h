#pragma once
#include "platform/core/Component.h"

namespace engine {

// Fades and gates a UI subtree: alpha multiplies every graphic below; interactable = false turns
// off the buttons and toggles below; blocksRaycasts = false lets the pointer pass through the
// subtree. An alpha of 0 with blocksRaycasts still catches the pointer. ignoreParentGroups stops
// the groups above from applying.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float a);
    bool interactable() const { return interactable_; }
    void interactable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool v) { blocksRaycasts_ = v; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // The combined state of the groups on and above an object.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Combined(const GameObject& go);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
