#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Button;
}  // namespace engine

// The full-screen picture of a running rewarded video: a title, the countdown to the reward, a
// progress bar and the close button (closing before the end forfeits the reward). It mirrors the
// video network's overlay state every frame; the network keeps the rules.
class AdOverlay : public engine::Component {
public:
    // The visible part (child "Screen"), active only while a video runs.
    engine::GameObject* screen() const { return screen_.get(); }
    const std::string& countdownText() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::GameObject> screen_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Image> progress_;
    engine::Ref<engine::Text> closeLabel_;
};
