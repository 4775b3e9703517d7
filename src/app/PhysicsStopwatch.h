#pragma once
#include "platform/core/SceneSystem.h"

namespace liftoff {

// The main thread's CPU time in the physics steps (--stats): a pair of these systems, one added
// before the physics world and one after it, bracket every fixed step of the world; the first
// starts the clock, the second stops it and adds the time to `total`.
class PhysicsStopwatch : public engine::SceneSystem {
public:
    struct Total {
        double cpuSeconds = 0;
        long long steps = 0;
        double startedAt = 0;
    };
    PhysicsStopwatch(Total& total, bool starts) : total_(total), starts_(starts) {}
    void FixedStep(float dt) override;

private:
    Total& total_;
    bool starts_;
};

}  // namespace liftoff
