#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Text;
}

// The main menu's "double diamonds" offer: a rewarded video starts a five-minute bonus during
// which every diamond chest holds twice as many diamonds, then the offer rests for a cool-down.
class BtnX2Diamonds : public Window {
public:
    static constexpr const char* kBonusTimer = "diamonds_x2";
    static constexpr const char* kCooldownTimer = "next_diamonds_x2";
    static constexpr int kBonusSeconds = 300;

    engine::Ref<engine::Text> m_timeLeft;

    void CheckButton();
    void OnClickX2Diamonds();
    void onShowWnd() override;

    // "4:07" for 247.x seconds left: minutes, then whole seconds on two digits.
    static std::string TimeText(float secondsLeft);

protected:
    void Update() override;

private:
    void Refresh();
    float m_x2Timer = 0;
};
