/*
 * Listens for unclaimed pointer events while enabled; listener_ holds the subscription id, and 0
 * means none, so enabling twice does not subscribe twice.
 */
#include "run/TouchSurface.h"

#include "platform/input/Input.h"
#include "run/Game.h"

void TouchSurface::OnEnable() {
    if (listener_) return;
    listener_ = engine::Input::onUnclaimedPointer.AddListener([](const engine::PointerEvent& e) {
        if (Game::Instance) Game::Instance->onClick(e.down);
    });
}

void TouchSurface::OnDisable() {
    if (listener_) engine::Input::onUnclaimedPointer.RemoveListener(listener_);
    listener_ = 0;
}
