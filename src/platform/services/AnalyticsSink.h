#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/RotatingFile.h"
#include "platform/services/TimedJobs.h"

namespace engine {

// Where the local analytics services deliver what they receive: one JSON object per line,
// appended to the analytics file, {"rt":real time,"sdk":...,"call":...,...}. Every reported
// event also goes to the headless trace as an "analytics" line with "sdk", "name" and
// "params". Without a file (not opened, or opening failed) lines go to the trace only.
//
// It also carries the services' main-thread deliveries: a service schedules its answers with
// Later() and they run in Tick(), in due order, never inside the call that scheduled them.
class AnalyticsSink {
public:
    using Json = nlohmann::ordered_json;
    static constexpr std::string_view kDefaultFileName = "analytics.jsonl";

    AnalyticsSink() = default;
    ~AnalyticsSink();
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // The sink the services use: the installed one, else a process-wide one without a file.
    static AnalyticsSink& Instance();
    static void Install(AnalyticsSink* sink);  // not owned; nullptr = the process-wide one

    // Opens `path` for appending (creating it). On failure returns false with a message and the
    // sink keeps writing to the trace only.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool isOpen() const { return file_.isOpen(); }
    const std::string& path() const { return path_; }
    // False once a write to the open file has failed.
    bool healthy() const { return file_.isOpen() && !writeFailed_; }

    // A record of a service call (activation, user ids, start-up): file only.
    void Record(std::string_view sdk, std::string_view call, const Json& fields = Json::object());
    // A reported event: file and trace.
    void Event(std::string_view sdk, std::string_view name, const Json& params);

    void Later(double delay, std::function<void()> fn);
    void Tick(double now);
    double now() const { return now_; }

private:
    void WriteLine(const Json& line);

    RotatingFile file_;  // rotated at its size limit, one older file kept
    std::string path_;
    bool writeFailed_ = false;
    TimedJobs jobs_;
    double now_ = 0;
};

}  // namespace engine
