/*
 * Completes initialisation as a delayed job in the sink, and reports app activations only after
 * that job has run.
 */
#include "platform/services/AnalyticsSinkSocial.h"

namespace engine {
namespace {
AnalyticsSinkSocial* installed = nullptr;
}

AnalyticsSinkSocial& AnalyticsSinkSocial::Instance() {
    static AnalyticsSinkSocial fallback(AnalyticsSink::Instance());
    return installed ? *installed : fallback;
}

void AnalyticsSinkSocial::Install(AnalyticsSinkSocial* service) {
    installed = service;
}

void AnalyticsSinkSocial::Init(std::function<void()> onInitComplete) {
    sink_.Later(initialized_ ? 0.0 : kInitSeconds, [this, done = std::move(onInitComplete)] {
        // Overlapping Init() calls each queue a job; this check keeps a single init record while
        // every job still calls its own completion.
        if (!initialized_) {
            initialized_ = true;
            sink_.Record(kSdk, "init");
        }
        if (done) done();
    });
}

void AnalyticsSinkSocial::ActivateApp() {
    if (!initialized_) return;
    ++activations_;
    sink_.Event(kSdk, "activate_app", nlohmann::ordered_json::object());
}

}  // namespace engine
