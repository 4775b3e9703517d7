#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/services/AnalyticsSink.h"

namespace engine {

// The local product-events service. Its rules:
// - nothing is reported before Activate() with a well-formed API key (a GUID); events sent
//   earlier are dropped, not queued;
// - with statistics sending off, events are counted but not sent;
// - a session lasts while events keep coming: an event more than `SessionTimeout` seconds
//   after the previous one (real time) opens a new session, recorded before the event.
class AnalyticsSinkMetrics {
public:
    static constexpr std::string_view kSdk = "metrics";

    struct Config {
        std::string ApiKey;
        int SessionTimeout = 10;
        bool CrashReporting = true;
        bool LocationTracking = true;
        bool StatisticsSending = true;
        bool HandleFirstActivationAsUpdate = false;
    };

    explicit AnalyticsSinkMetrics(AnalyticsSink& sink) : sink_(sink) {}
    AnalyticsSinkMetrics(const AnalyticsSinkMetrics&) = delete;
    AnalyticsSinkMetrics& operator=(const AnalyticsSinkMetrics&) = delete;

    static AnalyticsSinkMetrics& Instance();
    static void Install(AnalyticsSinkMetrics* service);  // not owned; nullptr = the process-wide one

    static bool IsValidApiKey(std::string_view key);  // 8-4-4-4-12 hexadecimal digits

    // Returns false (and stays off) for a malformed key. A second activation only updates the
    // configuration.
    bool Activate(const Config& config);
    bool activated() const { return activated_; }
    const Config& config() const { return config_; }
    void SetUserProfileID(std::string_view id);
    const std::string& userProfileId() const { return profileId_; }

    void ReportEvent(std::string_view name, const nlohmann::ordered_json& params);
    int dropped() const { return dropped_; }
    int sent() const { return sent_; }
    int session() const { return session_; }

private:
    AnalyticsSink& sink_;
    Config config_;
    bool activated_ = false;
    std::string profileId_;
    int dropped_ = 0, sent_ = 0, session_ = 0;
    double lastActivity_ = 0;
};

}  // namespace engine
