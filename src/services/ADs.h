#pragma once
#include <functional>
#include <string_view>

#include "platform/core/Event.h"
#include "services/ADType.h"

// The advertising facade every screen calls: loads rewarded videos, tells whether one is ready,
// shows it and reports its end. It decides nothing about placements or rewards; a reward is
// granted only by the callback given to ShowRewardedVideo, which runs only when a video was
// watched to its end.
class ADs {
public:
    static inline bool _initialized = false;
    // The reward callback of the latest ShowRewardedVideo; replaced by each call, never cleared.
    static inline std::function<void(int)> _RewardedCompleted;
    // Raised with true when a rewarded video is displayed / closes (the run controller listens).
    static inline engine::Event<bool> _AdShown;
    static inline engine::Event<bool> _AdHidden;
    // No mediation network: every video is ready and rewards at once.
    static inline bool testMode = false;

    static void Init(ADType adType, bool showBannerAuto, std::function<void()> onInit);
    static bool HasRewardedVideo();
    static bool ShowRewardedVideo(std::function<void(int)> rewEvent);
    static void SetUserId(std::string_view userId);
    static void UserConsent(bool consent);
    static void Command(std::string_view command);
    // A paid impression: the revenue event (when above 0) and the attribution revenue record.
    static void onRevenuePaid(std::string_view adUnit, std::string_view networkName, std::string_view country,
                              std::string_view format, double revenue, std::string_view currency);

    // Back to the state of a new process (the callbacks of _AdShown and _AdHidden stay).
    static void Reset();
};
