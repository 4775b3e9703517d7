#pragma once
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Button;
}

// The rate-us window. Its stars and the hand-over to the store come with the result screens;
// the test whether it may be offered is here already, since the hub asks it.
class WndRateUS : public Window {
public:
    engine::Ref<engine::GameObject> m_stars;  // children in order: the star images
    engine::Ref<engine::Button> m_btnRateUs;
    int m_starsRate = 0;

    // Whether the window may be offered now; `force` (the settings entry) always may.
    static bool CanShow(bool force);
    void CloseMe() { Hide(); }
};
