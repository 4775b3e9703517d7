/*
 * Switches a window's scene object on or off, then runs the matching show or hide hook.
 * Show(false) leaves the stored hide action alone; the plain Hide() runs it after the hook, and
 * the delayed Hide ends there too.
 */
#include "ui/Window.h"

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

void Window::Show(bool visible) {
    gameObject().SetActive(visible);
    if (engine::Trace::enabled())
        engine::TraceLine("window").Field("name", gameObject().name()).Field("visible", visible).Write();
    if (visible)
        onShowWnd();
    else
        onHideWnd();
}

void Window::Hide() {
    Show(false);
    if (m_hideAction) {
        // A copy: the action may set a new one while it runs.
        const std::function<void()> action = m_hideAction;
        action();
    }
}

void Window::Hide(float delay, std::function<void()> onHideAction) {
    m_hideAction = std::move(onHideAction);
    Invoke(&Window::HideLater, delay);
}

bool Window::IsVisible() const {
    return gameObject().activeSelf();
}
