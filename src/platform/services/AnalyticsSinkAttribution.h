#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/AnalyticsSink.h"

namespace engine {

// The local install-attribution service. Its rules:
// - Init() takes the developer key (22 letters and digits) and the store app id (10 digits);
//   a malformed one keeps the service off;
// - Start() sends the launch record, unless the service was told to wait for the customer
//   user id: then the launch, and every record logged meanwhile, are held and go out in order
//   right after SetCustomerUserId();
// - records logged before Start() are dropped; a second Start() does nothing;
// - with debug logging on, every record sent is also written to the log.
class AnalyticsSinkAttribution {
public:
    static constexpr std::string_view kSdk = "attribution";

    struct AdRevenueData {
        std::string monetizationNetwork;
        std::string mediationNetwork;
        std::string currencyIso4217Code;
        double eventRevenue = 0;
    };

    explicit AnalyticsSinkAttribution(AnalyticsSink& sink) : sink_(sink) {}
    AnalyticsSinkAttribution(const AnalyticsSinkAttribution&) = delete;
    AnalyticsSinkAttribution& operator=(const AnalyticsSinkAttribution&) = delete;

    static AnalyticsSinkAttribution& Instance();
    static void Install(AnalyticsSinkAttribution* service);  // not owned; nullptr = the process-wide one

    static bool IsValidDevKey(std::string_view key);
    static bool IsValidAppId(std::string_view appId);

    bool Init(std::string_view devKey, std::string_view appId);
    void WaitForCustomerUserId(bool wait) { waitForCuid_ = wait; }
    void Start();
    void SetCustomerUserId(std::string_view id);
    void SetDebugLog(bool on) { debugLog_ = on; }

    void LogAdRevenue(const AdRevenueData& data,
                      const std::vector<std::pair<std::string, std::string>>& additional);

    bool initialized() const { return initialized_; }
    bool started() const { return started_; }
    bool waiting() const { return started_ && !sending_; }
    bool debugLog() const { return debugLog_; }
    int starts() const { return starts_; }
    const std::string& customerUserId() const { return cuid_; }

private:
    struct Held {
        std::string name;
        nlohmann::ordered_json params;
    };
    void Send(const std::string& name, const nlohmann::ordered_json& params);

    AnalyticsSink& sink_;
    bool initialized_ = false, started_ = false, sending_ = false;
    bool waitForCuid_ = false, debugLog_ = false;
    int starts_ = 0;
    std::string devKey_, appId_, cuid_;
    std::vector<Held> held_;
};

}  // namespace engine
