#pragma once
#include <functional>

#include "platform/core/Component.h"

// Base of every screen: shown by switching its scene object on, hidden by switching it off.
// Each show runs onShowWnd and each hide onHideWnd, also when the window already was in that
// state. A delayed hide stores an action that then runs after every later Hide().
class Window : public engine::Component {
public:
    std::function<void()> m_hideAction;

    void Show(bool visible);
    void Hide();
    // Hides after `delay` seconds of game time (frozen while the time scale is 0), then runs
    // `onHideAction`; the action stays set for every later Hide().
    void Hide(float delay, std::function<void()> onHideAction);
    // Whether the window's own scene object is active.
    bool IsVisible() const;

    virtual void onShowWnd() {}
    virtual void onHideWnd() {}

private:
    void HideLater() { Hide(); }
};
