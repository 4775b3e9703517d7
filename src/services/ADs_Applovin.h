#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ADType.h"

// The adapter between the facade ADs and the rewarded-video mediation network
// (engine::AdMediation::Instance()): starts the network, keeps a rewarded video loaded, retries
// failed loads two seconds later, and turns the network's events into the facade's callbacks.
class ADs_Applovin {
public:
    static inline bool _initialized = false;
    static inline bool _initializedCore = false;
    static inline ADType _adTypes = ADType::None;
    static inline std::function<void()> _onInit;
    static inline bool _rewardedFinished = false;
    static inline bool _bannerCreated = false;
    static inline bool _showBanneAuto = true;
    static inline std::vector<std::string> _failedRew;
    static inline std::vector<std::string> _failedInter;
    static inline std::string _interstitialAdUnitId;
    static inline std::string _rewardedAdUnitId;
    static inline std::string _bannerAdUnitId;
    // Country code of the network's configuration, known once it has started.
    static inline std::string _countryCode;

    static void Init(ADType adType, bool showBannerAuto, std::function<void()> onInit);
    static void Cache(ADType adType, std::string_view adUnitID);
    static void Command(std::string_view command, std::string_view param);
    static void CheckFailed();

    // Back to the state of a new process; the ad units are read from CoreConfig again.
    static void Reset();
};
