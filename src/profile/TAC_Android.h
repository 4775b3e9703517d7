#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/DateTime.h"
#include "profile/TAC_Core.h"

// The uptime-based trusted clock. It continues from the trusted date-time saved at the last
// pause or quit, advanced by the device uptime that passed since (which the player cannot set),
// so moving the device clock changes nothing. After a reboot the uptime starts again from zero
// and the clock falls back to the device clock.
class TAC_Android : public TAC_Core {
public:
    TAC_Android();

    engine::DateTime Now() override;
    void SessionStart() override;
    void SessionEnd() override;
    std::int64_t TimeDiff() override;
    std::string GetDebugStr() override;
    std::int64_t SystemUptime() override;

    // The decimal text of `value` under `pname`, written through at once.
    static void SaveLong(const std::string& pname, std::int64_t value);
    // The 64-bit integer stored as text under `pname`; 0 when absent or not a number.
    static std::int64_t ReadLong(const std::string& pname);

    // Preference keys of the saved pair.
    static constexpr const char* kUptimeKey = "los_lifetime";
    static constexpr const char* kTimeKey = "lgame_time";

private:
    static std::optional<std::int64_t> TryReadLong(const std::string& pname);

    engine::DateTime m_timeStartApp;
    std::int64_t m_diffTime = 0;
    std::string _str;
};
