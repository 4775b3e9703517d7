#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

// Headless trace of the run: a "step" line after every physics step while an avatar exists,
// and a "run" line at every game over. It also ends the process after a given number of game
// overs (0 = never).
class RunTracer : public engine::Component {
public:
    int m_quitAfterRuns = 0;
    int runsFinished() const { return runs_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine EveryStep();
    void OnRunOver();
    int runs_ = 0;
    engine::Event<>::Id listener_ = 0;
};
