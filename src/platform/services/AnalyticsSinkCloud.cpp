/*
 * Gates events on a dependency check that runs as a delayed job in the sink. Until the sink's
 * Tick() has delivered an "Available" answer, LogEvent() only counts what it drops.
 */
#include "platform/services/AnalyticsSinkCloud.h"

namespace engine {
namespace {
AnalyticsSinkCloud* installed = nullptr;
}

AnalyticsSinkCloud& AnalyticsSinkCloud::Instance() {
    static AnalyticsSinkCloud fallback(AnalyticsSink::Instance());
    return installed ? *installed : fallback;
}

void AnalyticsSinkCloud::Install(AnalyticsSinkCloud* service) {
    installed = service;
}

void AnalyticsSinkCloud::CheckAndFixDependenciesAsync(std::function<void(const std::string&)> done) {
    sink_.Later(kCheckSeconds, [this, done = std::move(done)] {
        // The forced status is read when the job runs, so one set after the request still applies.
        std::string status = forced_;
        if (status.empty())
            status = std::string(!sink_.isOpen() || sink_.healthy() ? kAvailable : kUnavailableOther);
        // Set before the completion runs, so that it can log events itself. A later unavailable
        // answer turns events off again.
        available_ = status == kAvailable;
        sink_.Record(kSdk, "dependency_check", {{"status", status}});
        if (done) done(status);
    });
}

void AnalyticsSinkCloud::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    if (!available_) {
        ++dropped_;
        return;
    }
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        std::visit([&, &key = key](const auto& v) { params[key] = v; }, value);
    sink_.Event(kSdk, name, params);
}

}  // namespace engine
