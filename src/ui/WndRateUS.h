#pragma once
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Button;
}

// The rate-us window: five stars to choose from and a confirm button. Five stars lead to the
// store page; closing it early in the first days asks again the next day.
class WndRateUS : public Window {
public:
    engine::Ref<engine::GameObject> m_stars;  // children in order: the star images
    engine::Ref<engine::Button> m_btnRateUs;
    int m_starsRate = 0;

    // Whether the window may be offered now; `force` (the settings entry) always may.
    static bool CanShow(bool force);
    void EnableStars(int num);
    void onClickRate(int num);
    void onClickRateUS();
    void onClickClose();
    void CloseMe() { Hide(); }
    void onShowWnd() override { EnableStars(0); }

protected:
    void Start() override { EnableStars(0); }
};
