/*
 * Holds one start's local service objects and connects them to the engine's global access points.
 * The constructor creates and configures them, Awake opens the analytics file and installs them,
 * and Update passes the real time on to those that need ticking. Uninstall undoes the connections;
 * OnDestroy and the destructor both call it, and the installed_ flag lets the disconnecting run
 * once per Awake.
 */
#include "services/ServicesHost.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptHooks.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AnalyticsSinkAttribution.h"
#include "platform/services/AnalyticsSinkCloud.h"
#include "platform/services/AnalyticsSinkMetrics.h"
#include "platform/services/AnalyticsSinkSocial.h"
#include "platform/services/ConsentManager.h"
#include "platform/services/IdentityService.h"
#include "services/ADs.h"

namespace {
// How long a watched video's end card stays before the headless game closes it.
constexpr double kHeadlessAutoClose = 0.5;
}  // namespace

ServicesHost::ServicesHost(ServicesConfig config) : config_(std::move(config)) {
    // Created first because the four sinks below are built on a reference to it. The header also
    // declares it before them, so it is destroyed after them; keep that order.
    sink_ = std::make_unique<engine::AnalyticsSink>();
    metrics_ = std::make_unique<engine::AnalyticsSinkMetrics>(*sink_);
    attribution_ = std::make_unique<engine::AnalyticsSinkAttribution>(*sink_);
    cloud_ = std::make_unique<engine::AnalyticsSinkCloud>(*sink_);
    social_ = std::make_unique<engine::AnalyticsSinkSocial>(*sink_);
    ads_ = std::make_unique<engine::AdMediation>();

    engine::AdMediation::Settings ads;
    std::string error;
    // A failed parse does not stop the start: whatever `ads` holds afterwards is used, and the
    // warning spells it out.
    if (!engine::AdMediation::ParseSettings(config_.ads, ads, error))
        engine::Log::Warning("--ads " + config_.ads + ": " + error + "; using " +
                             engine::AdMediation::Describe(ads));
    ads_->settings(ads);
    ads_->autoCloseAfter(config_.headless ? kHeadlessAutoClose : -1.0);
    // This flag is static and outlives the host, so each new host writes it again.
    ADs::testMode = ads.test;

    // The kind of start sets the mode, and a non-empty consent text may replace it. The warning's
    // wording relies on ParseMode leaving `mode` as it was when it fails.
    auto mode = config_.headless ? engine::ConsentManager::Mode::Yes : engine::ConsentManager::Mode::Ask;
    if (!config_.consent.empty() && !engine::ConsentManager::ParseMode(config_.consent, mode))
        engine::Log::Warning("--consent " + config_.consent + ": not yes, no or ask; using " +
                             (config_.headless ? "yes" : "ask"));
    consent_ = std::make_unique<engine::ConsentManager>(mode);
    identity_ = std::make_unique<engine::IdentityService>();
}

ServicesHost::~ServicesHost() {
    Uninstall();
}

void ServicesHost::Awake() {
    Instance = this;
    if (!config_.stateDir.empty()) {
        std::string error;
        const std::string path =
            config_.stateDir + "/" + std::string(engine::AnalyticsSink::kDefaultFileName);
        // A file that cannot be opened costs only a warning, and the sink is installed all the
        // same.
        if (!sink_->Open(path, error)) engine::Log::Warning(error + "; analytics go to the trace only");
    }
    // Install gets raw pointers while this host keeps the ownership, so Uninstall has to run
    // before the members are destroyed.
    engine::AnalyticsSink::Install(sink_.get());
    engine::AnalyticsSinkMetrics::Install(metrics_.get());
    engine::AnalyticsSinkAttribution::Install(attribution_.get());
    engine::AnalyticsSinkCloud::Install(cloud_.get());
    engine::AnalyticsSinkSocial::Install(social_.get());
    engine::AdMediation::Install(ads_.get());
    engine::ConsentManager::Install(consent_.get());
    engine::IdentityService::Install(identity_.get());
    installed_ = true;
    // The hook holds a raw pointer to the ad network, which is why Uninstall clears it.
    engine::ScriptHooks::ad = [net = ads_.get()](bool watchToEnd) { net->AnswerVideo(watchToEnd); };
}

void ServicesHost::Update() {
    // Unscaled time goes on while the game's time scale is 0, so callbacks still arrive during a
    // pause.
    Tick(engine::Time::unscaledTimeAsDouble);
}

void ServicesHost::Tick(double now) {
    consent_->Tick();
    identity_->Tick(now);
    sink_->Tick(now);
    ads_->Tick(now);
}

void ServicesHost::OnDestroy() {
    Uninstall();
}

void ServicesHost::Uninstall() {
    if (Instance == this) Instance = nullptr;
    // The destructor's call after OnDestroy ends here, as does that of a host whose Awake never
    // ran.
    if (!installed_) return;
    installed_ = false;
    engine::ScriptHooks::ad = nullptr;
    // Each service is removed only while it is still this host's own. If a second host has
    // installed its services before the first is destroyed, the first leaves them in place.
    if (&engine::AnalyticsSink::Instance() == sink_.get()) engine::AnalyticsSink::Install(nullptr);
    if (&engine::AnalyticsSinkMetrics::Instance() == metrics_.get())
        engine::AnalyticsSinkMetrics::Install(nullptr);
    if (&engine::AnalyticsSinkAttribution::Instance() == attribution_.get())
        engine::AnalyticsSinkAttribution::Install(nullptr);
    if (&engine::AnalyticsSinkCloud::Instance() == cloud_.get()) engine::AnalyticsSinkCloud::Install(nullptr);
    if (&engine::AnalyticsSinkSocial::Instance() == social_.get())
        engine::AnalyticsSinkSocial::Install(nullptr);
    if (&engine::AdMediation::Instance() == ads_.get()) engine::AdMediation::Install(nullptr);
    if (&engine::ConsentManager::Instance() == consent_.get()) engine::ConsentManager::Install(nullptr);
    if (&engine::IdentityService::Instance() == identity_.get()) engine::IdentityService::Install(nullptr);
    // Closed last, once the sink can no longer be reached through the global access points.
    sink_->Close();
}
