#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "profile/AchievmentData.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class WndAchievements;

// One achievement ladder and its button: the ladder's kind, prize kind and levels, its progress
// bar and goal text, and the claim of one level per tap. The claimed-levels counter lives in the
// profile; what has been reported as newly reached lives here, in memory.
class BtnAchievements : public engine::Component {
public:
    enum class Achievement : std::int32_t {
        distance = 0,
        level = 1,
        upgradeTramplin = 2,
        upgradeJetpack = 3,
        upgradeOffline = 4,
        totalCoins = 5,
        totalDiamonds = 6,
        openHats = 7,
        openJetpacks = 8,
        openCharacters = 9,
        openBikes = 10,
        rewardedVideo = 11,
    };
    enum class AchievementPrize : std::int32_t { coin = 0, diamond = 1 };

    WndAchievements* m_wndAchievements = nullptr;
    std::string m_imgIconForButton;  // sprite name
    float m_iconScale = 1;
    glm::vec4 m_iconColor{1, 1, 1, 1};
    engine::Ref<engine::Text> m_txtAchievementGoal;
    engine::Ref<engine::Text> m_txtAchievementPrize;
    engine::Ref<engine::Image> m_imgIcon;
    engine::Ref<engine::GameObject> m_imgCoin;  // also where the flying prizes start
    engine::Ref<engine::GameObject> m_imgDiamont;
    engine::Ref<engine::Image> m_imgFillOpenedFactor;
    glm::vec4 m_colorFill{0.25f, 0.56f, 1.0f, 1};
    glm::vec4 m_colorFullFill{0.3f, 0.82f, 0.35f, 1};
    Achievement m_achievement = Achievement::distance;
    AchievementPrize m_prize = AchievementPrize::coin;
    std::vector<AchievmentData> m_achievmentLevels;
    int m_cachedAchievementLevel = 0;
    char m_splitSymbol = '@';
    std::string m_textDistance = "FLY OVER @ M";
    std::string m_textLevel = "JUMPS OVER @ TIMES";
    std::string m_textTramplin = "UPGRADE TRAMPLIN TO @ LEVEL";
    std::string m_textJetpack = "UPGRADE JETPACK TO @ LEVEL";
    std::string m_textOffline = "UPGRADE OFFLINE TO @ LEVEL";
    std::string m_textTotalCoins = "EARN TOTAL @ COINS";
    std::string m_textTotalDiamonds = "EARN TOTAL @ DIAMONDS";
    std::string m_textOpenHats = "OPEN @ HATS";
    std::string m_textOpenJetpacks = "OPEN @ JETPACKS";
    std::string m_textOpenCharacters = "OPEN @ CHARACTERS";
    std::string m_textOpenBikes = "OPEN @ BIKES";
    std::string m_textRewVideo = "LOOK @ REWARDED ADS";

    void Init(WndAchievements* wndAchievements);
    void GetPrizeData(int& goal, int& goalPrev, int& goalCurrent, int& prize, std::string& text, int& level,
                      bool useCached) const;
    // The same without the text, for the checks that need only the numbers.
    void GetGoals(int& goal, int& goalPrev, int& goalCurrent, int& prize, int& level, bool useCached) const;
    int GetPrevGoal(int level, bool minGoal) const;
    bool IsMaxLevel(bool useCached) const;
    int ClampMaxLevel(int currentLevel) const;
    bool IsUnlocked() const;
    bool IsUnlockedNow(bool isCheckCached);
    void CheckCached();
    void UpdateButtonData();
    void OnClickGetPrize();

    // The claimed-levels counter of this ladder's kind (0 .. number of levels), stored at once.
    int ClaimedLevels() const;
    void ClaimedLevels(int value) const;
    // The goal text with the goal filled in: "FLY OVER '500' M" (translated first).
    std::string GoalText(const std::string& text, int goal) const;
    // Kind names for traces and widget names: "distance", "openHats", ...
    static const char* KindName(Achievement kind);
    static bool StartsAtOne(Achievement kind);

private:
    const std::string& KindText() const;
};
