#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class TextMesh;
}

// The current-flight sign: travels along the road with the avatar and shows the distance
// flown once it passes 10 m; it goes away shortly after the run ends.
class CurrentFlyDistance : public engine::Component {
public:
    engine::Ref<engine::TextMesh> m_distance;
    engine::Ref<engine::GameObject> m_image;

    static constexpr float kShowFrom = 10;
    static constexpr float kHideDelay = 0.2f;

    // Hides the image and empties the text.
    void HideProc();

protected:
    void Start() override;
    void Update() override;

private:
    // The board and its figures stand beside the road; on a screen narrower than 9:16 they come
    // in towards the road by the same ratio, so the figures stay on screen.
    void KeepOnScreen();
    float boardX_ = 0, textX_ = 0;  // m, their places beside the road at 9:16 and wider
};
