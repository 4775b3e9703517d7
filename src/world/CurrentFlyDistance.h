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
    void Update() override;
};
