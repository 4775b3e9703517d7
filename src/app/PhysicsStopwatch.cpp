/*
 * Reads the calling thread's CPU clock on both sides of a physics step and sums the differences in
 * the shared total.
 */
#include "app/PhysicsStopwatch.h"

#include <time.h>

namespace liftoff {

void PhysicsStopwatch::FixedStep(float) {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    const double now = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    if (starts_) {
        total_.startedAt = now;
        return;
    }
    total_.cpuSeconds += now - total_.startedAt;
    ++total_.steps;
}

}  // namespace liftoff
