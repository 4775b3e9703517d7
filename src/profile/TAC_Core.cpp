/*
 * Default clock behaviour: Now asks the engine clock at every call, while the other methods do
 * nothing or return constants.
 */
#include "profile/TAC_Core.h"

#include "platform/core/Clock.h"

engine::DateTime TAC_Core::Now() {
    return engine::Clock::Current().LocalNow();
}
void TAC_Core::SessionStart() {}
void TAC_Core::SessionEnd() {}
std::int64_t TAC_Core::TimeDiff() {
    return 0;
}
std::string TAC_Core::GetDebugStr() {
    return "no str";
}
std::int64_t TAC_Core::SystemUptime() {
    return 0;
}
