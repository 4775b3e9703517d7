/*
 * Connects the mediation SDK's events to the facade ADs and keeps rewarded videos coming. Init
 * registers the handlers and starts the SDK; OnInitialized then requests the first loads and calls
 * _onInit. During a video the reward event only sets _rewardedFinished, and the hidden event pays
 * out, tells the listeners and loads the next video. Units that fail to load collect in _failedRew
 * until CheckFailed requests them again. The handlers are free functions that share their state
 * through the static fields of ADs_Applovin.
 */
#include "services/ADs_Applovin.h"

#include <utility>

#include "fx/TimerCall.h"
#include "platform/services/AdMediation.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "services/CoreConfig.h"
#include "ui/UIProc.h"

namespace {

using engine::AdMediation;

void DebugOut(const std::string& text) {
    UIProc::DebugOut(text);
}

void OnInitialized(const AdMediation::SdkConfiguration& config) {
    DebugOut("INIT AD SDK COMPLETED >> " + config.ToString());
    ADs_Applovin::_initializedCore = true;
    ADs_Applovin::_countryCode = config.CountryCode;
    const ADType t = ADs_Applovin::_adTypes;
    // All requests both kinds, Rewarded or Interstitial just its own, and Banner or None nothing.
    // The empty unit makes Cache use the configured id.
    if (t == ADType::All || t == ADType::Rewarded) ADs_Applovin::Cache(ADType::Rewarded, "");
    if (t == ADType::All || t == ADType::Interstitial) ADs_Applovin::Cache(ADType::Interstitial, "");
    // The loads above have only been requested at this point, so the callback must not take a
    // video as ready.
    if (ADs_Applovin::_onInit) ADs_Applovin::_onInit();
}

void OnRewardedLoaded(const std::string& unit, const AdMediation::AdInfo&) {
    // A kept line: a load is often answered in the middle of a run, whose frames allocate nothing.
    static std::string line;
    // assign and append reuse the string's capacity, so memory is needed only when a line is
    // longer than those before it.
    line.assign("REW Loaded ").append(unit);
    DebugOut(line);
}

void OnRewardedDisplayed(const std::string& unit, const AdMediation::AdInfo&) {
    DebugOut("REW SHOWN " + unit);
    ADs::_AdShown.Invoke(true);
}

void OnRewardedReceivedReward(const std::string& unit, const AdMediation::Reward& reward,
                              const AdMediation::AdInfo&) {
    DebugOut("REW " + unit + " > " + reward.ToString());
    // Payment waits for OnRewardedHidden, when the video has closed; a video that closes without
    // this event pays nothing.
    ADs_Applovin::_rewardedFinished = true;
    DebugOut("onRewardedCompleted");
    Stats::ParamIncInt("ad_impr_rewarded", 1);
}

void OnRewardedHidden(const std::string& unit, const AdMediation::AdInfo&) {
    DebugOut("REW Closed " + unit);
    if (ADs_Applovin::_rewardedFinished) {
        // Only the configured unit pays out. A finished video of another unit, which Command can
        // start, just has its flag cleared.
        if (unit == ADs_Applovin::_rewardedAdUnitId) {
            DebugOut("onRewardedClosed");
            // A copy: the callback may start the next video and replace the stored one.
            if (auto completed = ADs::_RewardedCompleted) completed(0);
        }
        ADs_Applovin::_rewardedFinished = false;
    }
    // Raised after the reward callback, so listeners see its effects, and raised as well when no
    // reward was earned.
    ADs::_AdHidden.Invoke(true);
    ADs_Applovin::Cache(ADType::Rewarded, unit);
}

void OnRewardedLoadFailed(const std::string& unit, const AdMediation::ErrorInfo& error) {
    DebugOut("REW FAILED ! " + unit + " >err: " + std::to_string(error.Code));
    ADs_Applovin::_failedRew.push_back(unit);
    TimerCall::RunLater(&ADs_Applovin::CheckFailed, 2.0f);
}

void OnRewardedDisplayFailed(const std::string& unit, const AdMediation::ErrorInfo&,
                             const AdMediation::AdInfo&) {
    DebugOut("FAILED TO DISPLAY " + unit);
    // Reloads at once, without the delay of a failed load, and raises neither _AdHidden nor the
    // reward callback.
    ADs_Applovin::Cache(ADType::Rewarded, unit);
}

void OnRevenuePaid(const std::string&, const AdMediation::AdInfo& info) {
    ADs::onRevenuePaid(info.AdUnitIdentifier, info.NetworkName, ADs_Applovin::_countryCode, info.AdFormat,
                       info.Revenue, "USD");
}

}  // namespace

void ADs_Applovin::Init(ADType adType, bool showBannerAuto, std::function<void()> onInit) {
    // A second call changes nothing, and its onInit is dropped without being run. Registering the
    // handlers again could report each paid impression twice.
    if (_initialized) return;
    _adTypes = adType;
    _showBanneAuto = showBannerAuto;
    _onInit = std::move(onInit);
    _initialized = true;
    // The ids must be set before the SDK starts, because OnInitialized loads through them.
    _rewardedAdUnitId = CoreConfig::RewardedAdUnitId;
    _interstitialAdUnitId = CoreConfig::InterstitialAdUnitId;
    _bannerAdUnitId = CoreConfig::BannerAdUnitId;

    AdMediation& sdk = AdMediation::Instance();
    // The handlers are added before InitializeSdk so that no start or load event is missed.
    sdk.OnSdkInitialized += OnInitialized;
    sdk.OnRewardedAdLoaded += OnRewardedLoaded;
    sdk.OnRewardedAdHidden += OnRewardedHidden;
    sdk.OnRewardedAdLoadFailed += OnRewardedLoadFailed;
    sdk.OnRewardedAdDisplayFailed += OnRewardedDisplayFailed;
    sdk.OnRewardedAdReceivedReward += OnRewardedReceivedReward;
    sdk.OnRewardedAdDisplayed += OnRewardedDisplayed;
    sdk.OnAdRevenuePaid += OnRevenuePaid;
    sdk.SetSdkKey(CoreConfig::AdSdkKey);
    sdk.InitializeSdk();
}

void ADs_Applovin::Cache(ADType adType, std::string_view adUnitID) {
    AdMediation& sdk = AdMediation::Instance();
    // An empty id falls back on the configured unit of that kind. The other ad types request
    // nothing.
    if (adType == ADType::Rewarded)
        sdk.LoadRewardedAd(adUnitID.empty() ? std::string_view(_rewardedAdUnitId) : adUnitID);
    else if (adType == ADType::Interstitial)
        sdk.LoadInterstitial(adUnitID.empty() ? std::string_view(_interstitialAdUnitId) : adUnitID);
}

void ADs_Applovin::Command(std::string_view command, std::string_view param) {
    AdMediation& sdk = AdMediation::Instance();
    if (command == "show_debugger") sdk.ShowMediationDebugger();
    if (command == "cache_rewarded") Cache(ADType::Rewarded, param);
    // Unlike cache_rewarded, this has no fallback for an empty param. It also bypasses
    // ADs::ShowRewardedVideo, so the reward callback stored there stays the one from the latest
    // call.
    if (command == "rewarded_start" && sdk.IsRewardedAdReady(param)) sdk.ShowRewardedAd(param);
}

// One check takes every unit queued so far, and a check that follows finds only newer failures. A
// unit that failed twice is in the list twice and is requested twice.
void ADs_Applovin::CheckFailed() {
    DebugOut("CHECK FAILED LOAD");
    // Taken out first: a reload never fails inside the call, but a list that changes while it
    // is walked must not lose a unit either way.
    const auto rewarded = std::exchange(_failedRew, {});
    const auto interstitial = std::exchange(_failedInter, {});
    for (const auto& unit : rewarded) Cache(ADType::Rewarded, unit);
    for (const auto& unit : interstitial) Cache(ADType::Interstitial, unit);
}

void ADs_Applovin::Reset() {
    _initialized = false;
    _initializedCore = false;
    _adTypes = ADType::None;
    _onInit = nullptr;
    _rewardedFinished = false;
    _bannerCreated = false;
    _showBanneAuto = true;
    _failedRew.clear();
    _failedInter.clear();
    _rewardedAdUnitId = CoreConfig::RewardedAdUnitId;
    _interstitialAdUnitId = CoreConfig::InterstitialAdUnitId;
    _bannerAdUnitId = CoreConfig::BannerAdUnitId;
    _countryCode.clear();
}
