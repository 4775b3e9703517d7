/*
 * Reports product events through the shared sink once a valid key has activated it, and numbers
 * sessions by the gaps between events. No timer ends a session: ReportEvent() compares the sink's
 * clock with the previous event's time. Events between two sink ticks therefore count as
 * simultaneous.
 */
#include "platform/services/AnalyticsSinkMetrics.h"

#include "platform/core/Log.h"

namespace engine {
namespace {
AnalyticsSinkMetrics* installed = nullptr;

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

AnalyticsSinkMetrics& AnalyticsSinkMetrics::Instance() {
    static AnalyticsSinkMetrics fallback(AnalyticsSink::Instance());
    return installed ? *installed : fallback;
}

void AnalyticsSinkMetrics::Install(AnalyticsSinkMetrics* service) {
    installed = service;
}

bool AnalyticsSinkMetrics::IsValidApiKey(std::string_view key) {
    if (key.size() != 36) return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 13, 18 and 23, for 36 characters
        // in total.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? key[i] != '-' : !IsHex(key[i])) return false;
    }
    return true;
}

bool AnalyticsSinkMetrics::Activate(const Config& config) {
    if (!IsValidApiKey(config.ApiKey)) {
        Log::Error("metrics: the API key is not a valid key; events will not be reported");
        return false;
    }
    // Taken before the flag is set, so a later activation neither restarts the session count nor
    // touches the time of the last event.
    const bool first = !activated_;
    config_ = config;
    activated_ = true;
    sink_.Record(kSdk, "activate",
                 {{"session_timeout", config.SessionTimeout},
                  {"crash_reporting", config.CrashReporting},
                  {"location_tracking", config.LocationTracking},
                  {"statistics_sending", config.StatisticsSending},
                  {"first_activation_as_update", config.HandleFirstActivationAsUpdate}});
    if (first) {
        session_ = 1;
        lastActivity_ = sink_.now();
        sink_.Record(kSdk, "session_start", {{"session", session_}});
    }
    return true;
}

void AnalyticsSinkMetrics::SetUserProfileID(std::string_view id) {
    profileId_ = id;
    if (activated_) sink_.Record(kSdk, "profile_id", {{"id", profileId_}});
}

void AnalyticsSinkMetrics::ReportEvent(std::string_view name, const nlohmann::ordered_json& params) {
    if (!activated_) {
        ++dropped_;
        return;
    }
    const double now = sink_.now();
    // The comparison is strict: with a timeout of 10 and the last event at 50, an event at 60
    // stays in the session and one at 61 opens the next.
    if (now - lastActivity_ > config_.SessionTimeout) {
        ++session_;
        sink_.Record(kSdk, "session_start", {{"session", session_}});
    }
    // Updated before the sending check, so events that are not sent still keep the session alive.
    lastActivity_ = now;
    if (!config_.StatisticsSending) {
        ++dropped_;
        return;
    }
    ++sent_;
    sink_.Event(kSdk, name, params);
}

}  // namespace engine
