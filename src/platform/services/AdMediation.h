#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include "platform/services/TimedJobs.h"

#include "platform/core/Event.h"
#include "platform/core/Random.h"

namespace engine {

// The local rewarded-video network. It keeps the rules of a real mediation SDK so the game's
// adapter meets the same situations it would meet on a phone:
//
// - nothing loads before the SDK has been started with a well-formed key and has reported
//   its initialisation (a short moment later);
// - a load takes `load` seconds of real time and then either fills or fails with an error
//   code (network error with probability `fail`, otherwise no fill with probability 1-`fill`);
//   a second load of a unit that is loading or ready is ignored;
// - showing consumes the loaded ad; a shown video is a full-screen overlay with a countdown of
//   `video` seconds and a close button. Events come in the order of an SDK: displayed, then the
//   revenue of the impression, then the reward when the countdown ends, then hidden when the
//   overlay closes. Closing before the end skips the reward;
// - showing an ad that is not ready (or a display failure, probability `dfail`) reports a
//   display failure and shows nothing.
//
// Every callback is delivered from Tick(), on the main thread, never inside the call that
// caused it. Time is real time: the caller passes the unscaled clock to Tick(); calls made
// between ticks count from the last tick. Random draws come from the network's own generator,
// seeded from the engine's, so a seed gives the same fills, failures and revenues.
class AdMediation {
public:
    // Behaviour of the network, from a text such as "fill=0.9,load=1.5,fail=0.1".
    struct Settings {
        bool test = false;           // "test": no network at all; the game rewards at once
        float fill = 0.9f;           // share of answered loads that find an ad
        float load = 1.5f;           // seconds a load takes
        float fail = 0.1f;           // share of loads that end with a network error
        float video = 5.0f;          // length of a rewarded video, seconds
        float dfail = 0.0f;          // share of shows that fail to display
        float house = 0.2f;          // share of fills served by the unpaid house network
        float rev = 0.012f;          // mean revenue of a paid impression, USD
        std::string country = "US";  // country code of the SDK configuration
    };
    // Parses a settings text. Empty = defaults; "test" = test mode; otherwise comma-separated
    // key=value entries of the fields above. On any error `out` holds the defaults, `error`
    // says what was wrong, and the result is false.
    static bool ParseSettings(std::string_view text, Settings& out, std::string& error);
    static std::string Describe(const Settings& s);

    // Error codes of failed loads and displays.
    static constexpr int kNoFill = 204;
    static constexpr int kNetworkTimeout = -1001;
    static constexpr int kNotInitialized = -5;
    static constexpr int kInvalidAdUnit = -5601;
    static constexpr int kAdNotReady = -24;
    static constexpr int kAlreadyShowing = -23;
    static constexpr int kDisplayFailed = -4205;

    struct AdInfo {
        std::string AdUnitIdentifier;
        std::string AdFormat;  // "REWARDED" or "INTER"
        std::string NetworkName;
        std::string Placement;
        double Revenue = 0;  // USD, for this impression
    };
    struct ErrorInfo {
        int Code = 0;
        std::string Message;
    };
    struct Reward {
        std::string Label = "reward";
        int Amount = 1;
        std::string ToString() const;
    };
    struct SdkConfiguration {
        std::string CountryCode;
        bool HasUserConsent = false;
        std::string UserId;
        std::string ToString() const;
    };
    // What the overlay shows while a rewarded video runs.
    struct Overlay {
        std::string unit;
        double secondsLeft = 0;  // of the countdown; 0 once the reward is earned
        bool rewardEarned = false;
    };

    AdMediation();  // seeded from engine::Random
    explicit AdMediation(std::uint64_t seed);
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    // The network the game talks to: the installed one, else a process-wide one.
    static AdMediation& Instance();
    static void Install(AdMediation* network);  // not owned; nullptr = the process-wide one

    void settings(const Settings& s) { settings_ = s; }
    const Settings& settings() const { return settings_; }
    // Seconds after the end of a video before the overlay closes by itself; negative = it
    // waits for the close button (the default; the headless game closes it after a moment).
    void autoCloseAfter(double seconds) { autoCloseAfter_ = seconds; }

    // --- SDK calls ---
    static bool IsValidSdkKey(std::string_view key);       // 86 of [A-Za-z0-9_-]
    static bool IsValidAdUnitId(std::string_view unitId);  // 16 lower-case hex digits
    void SetSdkKey(std::string_view key) { sdkKey_ = key; }
    void SetUserId(std::string_view id) { userId_ = id; }
    void SetHasUserConsent(bool consent) { consent_ = consent; }
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    void LoadRewardedAd(std::string_view unitId);
    bool IsRewardedAdReady(std::string_view unitId) const;
    void ShowRewardedAd(std::string_view unitId, std::string_view placement = "");
    void LoadInterstitial(std::string_view unitId);
    bool IsInterstitialReady(std::string_view unitId) const;

    void ShowMediationDebugger();
    void CloseMediationDebugger() { debuggerVisible_ = false; }
    bool debuggerVisible() const { return debuggerVisible_; }
    std::vector<std::string> DebuggerLines() const;  // what the debugger overlay lists

    // --- The video overlay ---
    const Overlay* overlay() const { return showing_ ? &overlay_ : nullptr; }
    // The overlay's close button (also before the end: no reward then).
    void CloseAd();
    // The player's intent for the current video, or for the next one when none is showing:
    // false closes it early, true lets it run to its end.
    void AnswerVideo(bool watchToEnd);

    // Delivers everything due at `now` (seconds of real time), in order.
    void Tick(double now);
    double now() const { return now_; }

    // --- Events (main thread, from Tick) ---
    Event<const SdkConfiguration&> OnSdkInitialized;
    Event<const std::string&, const AdInfo&> OnRewardedAdLoaded;
    Event<const std::string&, const ErrorInfo&> OnRewardedAdLoadFailed;
    Event<const std::string&, const AdInfo&> OnRewardedAdDisplayed;
    Event<const std::string&, const ErrorInfo&, const AdInfo&> OnRewardedAdDisplayFailed;
    Event<const std::string&, const Reward&, const AdInfo&> OnRewardedAdReceivedReward;
    Event<const std::string&, const AdInfo&> OnRewardedAdHidden;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaid;
    Event<const std::string&, const AdInfo&> OnInterstitialLoaded;
    Event<const std::string&, const ErrorInfo&> OnInterstitialLoadFailed;

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        std::string id;
        bool rewarded = true;
        UnitState state = UnitState::Idle;
        AdInfo ad;  // the loaded ad while Ready
        int loads = 0, fills = 0, failures = 0;
    };

    void Later(double delay, std::function<void()> fn);
    Unit& UnitFor(std::string_view id, bool rewarded);
    const Unit* FindUnit(std::string_view id, bool rewarded) const;
    void Load(std::string_view unitId, bool rewarded);
    void FinishLoad(Unit& unit);
    void FailLoad(const std::string& unitId, bool rewarded, int code, std::string message);
    void FailDisplay(const std::string& unitId, int code, std::string message, const AdInfo& ad);
    void Displayed(std::uint64_t show);
    void VideoEnded(std::uint64_t show);
    void Hide(std::uint64_t show);

    Settings settings_;
    Rng rng_;
    std::string sdkKey_, userId_;
    bool consent_ = false;
    bool initStarted_ = false, initialized_ = false;
    std::deque<Unit> units_;  // never shrinks: a unit's place and strings stay put
    TimedJobs jobs_;
    double now_ = 0;
    double autoCloseAfter_ = -1;

    bool showing_ = false;
    bool displayed_ = false;
    bool closeRequested_ = false;
    std::uint64_t showId_ = 0;
    double videoEnd_ = 0;
    Overlay overlay_;
    AdInfo shownAd_;
    int pendingAnswer_ = -1;  // -1 none, 0 close early, 1 watch
    bool debuggerVisible_ = false;
};

}  // namespace engine
