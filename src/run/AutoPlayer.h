#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The player bot of auto-play: touches the screen to start each run and, after the game over,
// goes on to the next run through the result screen's restart. The avatar plays the run
// itself (jump in the perfect zone, hold the finger).
class AutoPlayer : public engine::Component {
public:
    float m_startDelay = 0.5f;    // seconds of real time before the touch that starts a run
    float m_restartDelay = 1.5f;  // seconds of real time on the result before the next run

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Phase { WaitingForRun, Touching, Playing, Result };
    Phase phase_ = Phase::WaitingForRun;
    float since_ = 0;
    engine::Event<>::Id listener_ = 0;
};
