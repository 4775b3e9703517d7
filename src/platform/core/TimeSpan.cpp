/*
 * Turns seconds into whole ticks, rounding to nearest: 0.00000016 s becomes 2.
 */
#include "platform/core/TimeSpan.h"

#include <cmath>

namespace engine {

TimeSpan TimeSpan::FromSeconds(double s) {
    return TimeSpan(static_cast<std::int64_t>(std::llround(s * static_cast<double>(TicksPerSecond))));
}

}  // namespace engine
