#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/services/AnalyticsSink.h"

namespace engine {

// The local app-analytics service with a dependency check. Its rules:
// - CheckAndFixDependenciesAsync() answers a moment later, on the main thread, with a status
//   text: "Available" when the service can deliver (the sink's file is usable, or there is no
//   file at all), "UnavailableOther" when the analytics file cannot be written; a status can
//   be forced for tests;
// - events logged before a check has answered "Available" are dropped;
// - parameters keep their order and their types (integer, double or text).
class AnalyticsSinkCloud {
public:
    static constexpr std::string_view kSdk = "cloud";
    static constexpr std::string_view kAvailable = "Available";
    static constexpr std::string_view kUnavailableOther = "UnavailableOther";

    using Value = std::variant<long long, double, std::string>;
    using Parameter = std::pair<std::string, Value>;

    explicit AnalyticsSinkCloud(AnalyticsSink& sink) : sink_(sink) {}
    AnalyticsSinkCloud(const AnalyticsSinkCloud&) = delete;
    AnalyticsSinkCloud& operator=(const AnalyticsSinkCloud&) = delete;

    static AnalyticsSinkCloud& Instance();
    static void Install(AnalyticsSinkCloud* service);  // not owned; nullptr = the process-wide one

    // Seconds the check takes.
    static constexpr double kCheckSeconds = 0.2;
    void CheckAndFixDependenciesAsync(std::function<void(const std::string& status)> done);
    // Replaces the status the next checks report (empty = from the sink's state).
    void forceStatus(std::string status) { forced_ = std::move(status); }
    bool available() const { return available_; }

    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
    int dropped() const { return dropped_; }

private:
    AnalyticsSink& sink_;
    std::string forced_;
    bool available_ = false;
    int dropped_ = 0;
};

}  // namespace engine
