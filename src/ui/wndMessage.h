#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Text;
}

// The message box: a fixed text for the player and an OK button.
class wndMessage : public Window {
public:
    engine::Ref<engine::Text> m_text;

    using Window::Show;
    void Show(const std::string& message);
    // A text literal is a message too, not the bool of Window::Show.
    void Show(const char* message) { Show(std::string(message ? message : "")); }
    void onClickOK();
};
