#pragma once
#include <functional>
#include <string_view>

#include "platform/services/AnalyticsSink.h"

namespace engine {

// The local social-network service used for app-install attribution. Its rules:
// - Init() completes a moment later on the main thread and then calls its completion;
//   a second Init() while one runs, or after it, only calls the new completion when done;
// - nobody is ever logged in (there is no login in the game);
// - ActivateApp() before the initialisation has completed is ignored.
class AnalyticsSinkSocial {
public:
    static constexpr std::string_view kSdk = "social";
    static constexpr double kInitSeconds = 0.1;

    explicit AnalyticsSinkSocial(AnalyticsSink& sink) : sink_(sink) {}
    AnalyticsSinkSocial(const AnalyticsSinkSocial&) = delete;
    AnalyticsSinkSocial& operator=(const AnalyticsSinkSocial&) = delete;

    static AnalyticsSinkSocial& Instance();
    static void Install(AnalyticsSinkSocial* service);  // not owned; nullptr = the process-wide one

    bool IsInitialized() const { return initialized_; }
    bool IsLoggedIn() const { return false; }
    void Init(std::function<void()> onInitComplete);
    void ActivateApp();
    int activations() const { return activations_; }

private:
    AnalyticsSink& sink_;
    bool initialized_ = false;
    int activations_ = 0;
};

}  // namespace engine
