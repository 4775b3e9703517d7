#pragma once
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Text;
}

// The double-diamonds offer button of the main menu. Its offer rules come with the chest rewards
// work; until then it only shows and hides as a Window.
class BtnX2Diamonds : public Window {
public:
    engine::Ref<engine::Text> m_timeLeft;

    void CheckButton();
};
