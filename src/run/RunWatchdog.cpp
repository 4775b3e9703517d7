/*
 * Checks each physics step for finite numbers first, then measures the game time since z last
 * reached a new best by at least kProgressMetres.
 */
#include "run/RunWatchdog.h"

#include <cmath>

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void RunWatchdog::Reset() {
    *this = RunWatchdog();
}

RunWatchdog::Verdict RunWatchdog::Step(const glm::vec3& position, const glm::vec3& velocity, float dt) {
    if (!Finite(position) || !Finite(velocity)) return Verdict::NotFinite;
    lastFiniteZ_ = position.z;
    // Smaller gains leave bestZ_ where it is, so they add up: from 10.0, a step to 10.3 does not
    // count, but the next to 10.5 does.
    if (!seen_ || position.z >= bestZ_ + kProgressMetres) {
        seen_ = true;
        bestZ_ = position.z;
        sinceProgress_ = 0;
        return Verdict::Fine;
    }
    sinceProgress_ += dt;
    return sinceProgress_ >= kStallSeconds ? Verdict::Stalled : Verdict::Fine;
}
