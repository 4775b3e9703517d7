/*
 * Holds the clock arithmetic shared by timed effects: time since start, eased progress, end test
 * and time left.
 */
#include "fx/Effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

float Effect::GetLifeTime() const {
    return start ? engine::Time::time - timeStart : 0.0f;
}

// Duration 0 counts as complete, which avoids the division; a negative one stays at 0. Half the
// time gives sin(45 degrees) = 0.707.
float Effect::GetCoeff() const {
    if (effectTime == -1.0f) return 0;
    float t = effectTime == 0 ? 1.0f : GetLifeTime() / effectTime;
    if (t < 0) return 0;
    return std::sin(std::min(t, 1.0f) * 0.5f * 3.1415927f);
}

void Effect::Start() {
    start = true;
    timeStart = engine::Time::time;
    onStart();
}

bool Effect::IsEnd() const {
    if (effectTime < 0) return false;
    return GetLifeTime() >= effectTime;
}

float Effect::TimeLeft() const {
    if (effectTime < 0) return 0;
    return std::clamp(effectTime - GetLifeTime(), 0.0f, effectTime);
}
