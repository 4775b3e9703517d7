#include "profile/TAC_Android.h"

#include <charconv>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
// Seconds since the application started, as the engine's 32-bit real-time clock gives them.
float RealTime() {
    return static_cast<float>(engine::Clock::Current().RealtimeSinceStartup());
}

// The shortest text that reads back as the same float.
std::string FloatText(float f) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}
}  // namespace

TAC_Android::TAC_Android() {
    float rt = RealTime();
    _str = "";
    m_timeStartApp = engine::Clock::Current().LocalNow().AddSeconds(-static_cast<double>(rt));
    m_diffTime = 0;
    if (!engine::PlayerPrefs::HasKey(kUptimeKey)) return;  // first start: the device clock

    const std::optional<std::int64_t> savedUptime = TryReadLong(kUptimeKey);
    if (!savedUptime) {
        engine::Log::Warning("TimeAntiCheat: the saved uptime is not a number; the device clock is used");
        return;
    }
    const std::int64_t d = SystemUptime() - *savedUptime;
    _str = " Diff: " + std::to_string(d) + "\n RealTime: " + FloatText(rt);
    if (d <= 0) {
        // The uptime began again: the device was restarted since the save.
        _str = "\nREBOOT DEVICE!";
        return;
    }
    const std::optional<std::int64_t> savedTicks = TryReadLong(kTimeKey);
    if (!savedTicks || *savedTicks < 0 || *savedTicks > engine::DateTime::MaxTicks) {
        engine::Log::Warning("TimeAntiCheat: the saved time is not a date-time; the device clock is used");
        return;
    }
    rt = RealTime();
    m_timeStartApp = engine::DateTime(*savedTicks).AddSeconds(-static_cast<double>(rt));
    m_diffTime = d;
}

engine::DateTime TAC_Android::Now() {
    // The sum is formed in 32-bit float, as the engine's real-time clock is one.
    const float seconds = RealTime() + static_cast<float>(m_diffTime);
    return m_timeStartApp.AddSeconds(static_cast<double>(seconds));
}

void TAC_Android::SessionStart() {}

void TAC_Android::SessionEnd() {
    // The pair is only meaningful together: both land or neither does.
    engine::PlayerPrefs::Atomic both;
    SaveLong(kUptimeKey, SystemUptime());
    SaveLong(kTimeKey, Now().Ticks());
}

std::int64_t TAC_Android::TimeDiff() {
    return m_diffTime;
}
std::string TAC_Android::GetDebugStr() {
    return _str;
}

std::int64_t TAC_Android::SystemUptime() {
    const double up = engine::Clock::Current().UptimeSeconds();
    return up > 0 ? static_cast<std::int64_t>(up) : 0;
}

void TAC_Android::SaveLong(const std::string& pname, std::int64_t value) {
    engine::PlayerPrefs::SetString(pname, std::to_string(value));
    engine::PlayerPrefs::Save();
}

std::int64_t TAC_Android::ReadLong(const std::string& pname) {
    return TryReadLong(pname).value_or(0);
}

std::optional<std::int64_t> TAC_Android::TryReadLong(const std::string& pname) {
    const std::string text = engine::PlayerPrefs::GetString(pname, "");
    std::int64_t v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}
