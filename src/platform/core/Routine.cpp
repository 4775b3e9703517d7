#include "platform/core/Routine.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine::detail {

// Routines wait on the scene's double-precision clocks, kept in step with Time.
double NowGame() {
    return Time::timeAsDouble;
}
double NowReal() {
    return Time::unscaledTimeAsDouble;
}
std::int64_t NowFrame() {
    return Time::frameCount;
}

}  // namespace engine::detail
