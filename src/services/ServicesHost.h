#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "services/ServicesConfig.h"

namespace engine {
class AdMediation;
class AnalyticsSink;
class AnalyticsSinkMetrics;
class AnalyticsSinkAttribution;
class AnalyticsSinkCloud;
class AnalyticsSinkSocial;
class ConsentManager;
class IdentityService;
}  // namespace engine

// Owns this start's local outside services (rewarded-video network, analytics services and
// their file, consent, identity), installs them as the ones the game reaches, answers the
// headless script's video actions, and delivers the services' callbacks on the main thread
// every frame, on the real-time clock.
class ServicesHost : public engine::Component {
public:
    explicit ServicesHost(ServicesConfig config);
    ~ServicesHost() override;

    static inline ServicesHost* Instance = nullptr;

    const ServicesConfig& config() const { return config_; }
    engine::AdMediation& ads() { return *ads_; }
    engine::AnalyticsSink& sink() { return *sink_; }
    engine::ConsentManager& consent() { return *consent_; }
    engine::IdentityService& identity() { return *identity_; }

    // Delivers everything due at `now` (seconds of real time).
    void Tick(double now);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Uninstall();

    ServicesConfig config_;
    std::unique_ptr<engine::AnalyticsSink> sink_;
    std::unique_ptr<engine::AnalyticsSinkMetrics> metrics_;
    std::unique_ptr<engine::AnalyticsSinkAttribution> attribution_;
    std::unique_ptr<engine::AnalyticsSinkCloud> cloud_;
    std::unique_ptr<engine::AnalyticsSinkSocial> social_;
    std::unique_ptr<engine::AdMediation> ads_;
    std::unique_ptr<engine::ConsentManager> consent_;
    std::unique_ptr<engine::IdentityService> identity_;
    bool installed_ = false;
};
