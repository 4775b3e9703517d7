/*
 * Shows the window, then sets its text if one is bound.
 */
#include "ui/wndMessage.h"

#include "platform/ui/Text.h"

void wndMessage::Show(const std::string& message) {
    Window::Show(true);
    if (m_text) m_text->text(message);
}

void wndMessage::onClickOK() {
    Hide();
}
