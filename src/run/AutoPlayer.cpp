/*
 * Drives the run loop as a small state machine: wait for the avatar, press, release on the next
 * Update, idle while playing, then restart after the result delay. Update makes every step except
 * the one into Result, which the game-over event makes from whatever phase is current.
 */
#include "run/AutoPlayer.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/PlayerController.h"
#include "ui/UIProc.h"

void AutoPlayer::Start() {
    if (Game::Instance)
        listener_ = Game::Instance->gameOverSettled.AddListener([this] {
            phase_ = Phase::Result;
            since_ = engine::Time::realtimeSinceStartup;
        });
    since_ = engine::Time::realtimeSinceStartup;
}

void AutoPlayer::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (listener_ && Game::Instance) Game::Instance->gameOverSettled.RemoveListener(listener_);
    listener_ = 0;
}

void AutoPlayer::Update() {
    const float now = engine::Time::realtimeSinceStartup;
    const glm::vec2 centre = engine::Input::screenSize() * 0.5f;
    PlayerController* avatar = PlayerController::Instance;
    switch (phase_) {
        case Phase::WaitingForRun:
            // The delay alone is not enough: the touch also waits until the avatar is ready to
            // start.
            if (avatar && avatar->m_isWaiting && !Data::s_isGameOver && now - since_ >= m_startDelay) {
                engine::Input::PushPointer(true, centre);
                phase_ = Phase::Touching;
            }
            break;
        case Phase::Touching:
            engine::Input::PushPointer(false, centre);
            phase_ = Phase::Playing;
            break;
        case Phase::Playing:
            break;
        case Phase::Result:
            if (now - since_ >= m_restartDelay && Game::Instance) {
                // The result window's restart button; without a hub, the restart it makes.
                if (UIProc::Instance)
                    UIProc::Instance->onClickRestart();
                else
                    Game::Instance->Restart();
                phase_ = Phase::WaitingForRun;
                // The start delay counts from the restart, so by default at least 0.5 seconds pass
                // before the next touch.
                since_ = now;
            }
            break;
    }
}
