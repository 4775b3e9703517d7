/*
 * Starts the attribution sink once, whether the component's Start or an outside call to Initialize
 * comes first, and passes the player's id on afterwards.
 */
#include "services/Analytics.h"

#include "platform/services/AnalyticsSinkAttribution.h"
#include "services/CoreConfig.h"

void Analytics::Start() {
    Initialize();
}

void Analytics::Initialize() {
    if (_isInitialized) return;
    auto& af = engine::AnalyticsSinkAttribution::Instance();
    af.Init(CoreConfig::AppsFlyerKey, CoreConfig::AppID_IOS);
    // Set before Start() so that the sink already knows to wait for the id when it begins.
    af.WaitForCustomerUserId(true);
    af.Start();
    _isInitialized = true;
}

void Analytics::SetUserId(std::string_view id) {
    // An id given before Initialize is dropped, not kept for later, so callers must initialize
    // first.
    if (!_isInitialized) return;
    engine::AnalyticsSinkAttribution::Instance().SetCustomerUserId(id);
}

void Analytics::Command(std::string_view cmd) {
    if (cmd == "appsflyer_rev_debug") engine::AnalyticsSinkAttribution::Instance().SetDebugLog(true);
}
