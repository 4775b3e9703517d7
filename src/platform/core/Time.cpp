/*
 * Puts the shared clocks back to their starting values for a new run; maximumDeltaTime keeps its
 * current value.
 */
#include "platform/core/Time.h"

namespace engine {

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = realtimeSinceStartup = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    fixedTime = 0;
    timeAsDouble = unscaledTimeAsDouble = 0;
    frameCount = 0;
    inFixedTimeStep = false;
    targetFrameRate = -1;
}

}  // namespace engine
