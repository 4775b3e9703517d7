/*
 * Turns service calls and events into JSON lines stamped with the sink's clock, appends them to a
 * rotating file and copies events to the trace. The clock moves only in Tick(), which then runs
 * the jobs queued by Later(), so timestamps and deliveries advance only while the owner keeps
 * ticking.
 */
#include "platform/services/AnalyticsSink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {
AnalyticsSink* installed = nullptr;
}

AnalyticsSink::~AnalyticsSink() {
    Close();
}

AnalyticsSink& AnalyticsSink::Instance() {
    static AnalyticsSink fallback;
    return installed ? *installed : fallback;
}

void AnalyticsSink::Install(AnalyticsSink* sink) {
    installed = sink;
}

bool AnalyticsSink::Open(const std::string& path, std::string& error) {
    // The old file is closed first, so a failed open also ends output to the previous one.
    Close();
    std::string why;
    if (!file_.Open(path, RotatingFile::kDefaultLimit, why)) {
        error = "cannot write the analytics file " + path + ": " + why;
        return false;
    }
    path_ = path;
    writeFailed_ = false;
    return true;
}

void AnalyticsSink::Close() {
    file_.Close();
}

void AnalyticsSink::WriteLine(const Json& line) {
    // After one failed write, lines are skipped until a successful Open(), so the error is logged
    // once.
    if (!file_.isOpen() || writeFailed_) return;
    // The replace handler substitutes invalid UTF-8; the default one would throw.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    if (!file_.Write(text)) {
        writeFailed_ = true;
        Log::Error("analytics: writing " + path_ + " failed; further lines go to the trace only");
    }
}

void AnalyticsSink::Record(std::string_view sdk, std::string_view call, const Json& fields) {
    Json line = Json::object();
    line["rt"] = now_;
    line["sdk"] = sdk;
    line["call"] = call;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    WriteLine(line);
}

void AnalyticsSink::Event(std::string_view sdk, std::string_view name, const Json& params) {
    Json line = Json::object();
    line["rt"] = now_;
    line["sdk"] = sdk;
    line["call"] = "event";
    line["name"] = name;
    line["params"] = params.is_object() ? params : Json::object();
    WriteLine(line);
    if (Trace::enabled())
        TraceLine("analytics")
            .Field("sdk", sdk)
            .Field("name", name)
            .JsonField("params", line["params"])
            .Write();
}

void AnalyticsSink::Later(double delay, std::function<void()> fn) {
    // A negative delay counts as zero: at clock 12, a delay of -1 is due at 12.
    jobs_.Add(now_ + std::max(0.0, delay), std::move(fn));
}

void AnalyticsSink::Tick(double now) {
    // An earlier time is ignored, so timestamps never run backwards.
    if (now > now_) now_ = now;
    jobs_.RunDue(now_);
}

}  // namespace engine
