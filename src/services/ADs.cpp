/*
 * Passes advertising calls on to ADs_Applovin and the mediation SDK, and holds the reward callback
 * between them. ShowRewardedVideo stores the callback and starts the video; the adapter's handler
 * for the closed video runs it later if the reward was earned. In test mode the callback runs
 * inside ShowRewardedVideo itself. Paid impressions come the other way, from the adapter through
 * onRevenuePaid to the analytics sinks.
 */
#include "services/ADs.h"

#include <utility>

#include "platform/core/Trace.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AnalyticsSinkAttribution.h"
#include "services/ADs_Applovin.h"
#include "services/FireBaseMan.h"

namespace {
constexpr std::string_view kMediationNetwork = "applovin_max";
}

void ADs::Init(ADType adType, bool showBannerAuto, std::function<void()> onInit) {
    _initialized = true;
    ADs_Applovin::Init(adType, showBannerAuto, std::move(onInit));
}

bool ADs::HasRewardedVideo() {
    if (testMode) return true;
    return engine::AdMediation::Instance().IsRewardedAdReady(ADs_Applovin::_rewardedAdUnitId);
}

bool ADs::ShowRewardedVideo(std::function<void(int)> rewEvent) {
    // A refusal here leaves the callback of the previous call stored and does not run rewEvent.
    if (!HasRewardedVideo()) return false;
    _RewardedCompleted = rewEvent;
    if (testMode) {
        if (engine::Trace::enabled())
            engine::Trace::Write("ad", engine::Trace::Fields{{"event", "reward"}, {"test", true}});
        // Runs before this function returns, so a caller must have its own state ready before it
        // asks for the video.
        if (rewEvent) rewEvent(0);
        return true;
    }
    // A flag left set by an earlier video would let this one pay out even when it is closed early.
    ADs_Applovin::_rewardedFinished = false;
    auto& sdk = engine::AdMediation::Instance();
    if (!sdk.IsRewardedAdReady(ADs_Applovin::_rewardedAdUnitId)) return false;
    sdk.ShowRewardedAd(ADs_Applovin::_rewardedAdUnitId);
    return true;
}

void ADs::SetUserId(std::string_view userId) {
    engine::AdMediation::Instance().SetUserId(userId);
}

void ADs::UserConsent(bool consent) {
    engine::AdMediation::Instance().SetHasUserConsent(consent);
}

void ADs::Command(std::string_view command) {
    ADs_Applovin::Command(command, "");
}

void ADs::onRevenuePaid(std::string_view adUnit, std::string_view networkName, std::string_view country,
                        std::string_view format, double revenue, std::string_view currency) {
    // A revenue of 0 skips the purchase event only; the attribution record below is still sent.
    if (revenue > 0)
        FireBaseMan::Instance().SendEventPurchase(adUnit, networkName, country, revenue, currency);
    engine::AnalyticsSinkAttribution::AdRevenueData data{
        std::string(networkName), std::string(kMediationNetwork), std::string(currency), revenue};
    engine::AnalyticsSinkAttribution::Instance().LogAdRevenue(data, {{"country", std::string(country)},
                                                                     {"ad_unit", std::string(adUnit)},
                                                                     {"ad_type", std::string(format)}});
}

// ADs_Applovin keeps its own state, including the flag that makes its Init return early, and needs
// its own Reset.
void ADs::Reset() {
    _initialized = false;
    _RewardedCompleted = nullptr;
    testMode = false;
}
