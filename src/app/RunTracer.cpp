/*
 * Writes the trace lines of a run and counts game overs. Start subscribes to the game-over event
 * and, with tracing on, starts a coroutine that writes a line after a fixed step. The event
 * handler writes the summary line, then quits the application once the run limit is reached.
 */
#include "app/RunTracer.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/physics/Rigidbody.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

void RunTracer::Start() {
    // Added even with tracing off, because the run count and the quit limit depend on this
    // listener.
    if (Game::Instance) listener_ = Game::Instance->gameOverSettled.AddListener([this] { OnRunOver(); });
    if (engine::Trace::enabled()) StartCoroutine(EveryStep());
}

void RunTracer::OnDestroy() {
    // The listener captures `this`, so it must not stay registered once the component is gone.
    if (listener_ && Game::Instance) Game::Instance->gameOverSettled.RemoveListener(listener_);
    listener_ = 0;
}

engine::Routine RunTracer::EveryStep() {
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        PlayerController* p = PlayerController::Instance;
        // The await comes first in the loop, so `continue` still waits for the next step instead
        // of spinning.
        if (!p || !engine::Trace::enabled()) continue;
        const GameManager* gm = GameManager::Instance;
        const engine::Rigidbody* pelvis = p->m_ragdollPelvis.get();
        // Built in the trace's reused buffer: a step line allocates nothing.
        engine::TraceLine("step")
            .Field("pos", pelvis ? pelvis->position() : glm::vec3(0))
            .Field("vel", pelvis ? pelvis->velocity() : glm::vec3(0))
            .Field("dist", Data::s_discanceInAir)
            .Field("grounded", Data::s_isGrounded)
            .Field("over", Data::s_isGameOver)
            .Field("pressed", Game::Instance && Game::Instance->m_isPressed)
            .Field("jumpState", p->m_jumpState)
            .Field("roadState", p->m_roadState)
            .Field("onBike", p->m_isOnBike)
            .Field("crashed", p->m_isCrashed)
            .Field("fuel", gm ? gm->m_jetFlyForwardTimer : 0.0f)
            .Field("factor", Data::s_firstJumpFactor)
            .Field("timeScale", engine::Time::timeScale)
            .Write();
    }
}

void RunTracer::OnRunOver() {
    ++runs_;
    if (engine::Trace::enabled()) {
        const PlayerController* p = PlayerController::Instance;
        engine::TraceLine("run")
            .Field("distance", Data::s_discanceInAir)
            .Field("score", Stats::scores())
            .Field("record", Game::Instance && Game::Instance->lastRunWasRecord)
            .Field("level", Stats::level())
            .Field("crashed", p && p->m_isCrashed)
            .Write();
    }
    // Outside the trace check, so the limit works untraced too: with a limit of 3, the third game
    // over quits.
    if (m_quitAfterRuns > 0 && runs_ >= m_quitAfterRuns) engine::Application::Quit();
}
