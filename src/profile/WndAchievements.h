#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "profile/BtnAchievements.h"
#include "ui/Window.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

// The achievements window: one button per ladder in a scroll view, claimable ladders first, then
// those in progress, then those at MAX. A claim sends six coins or diamonds from the button to
// the window's counter, which climbs as each one lands. It also answers the other screens: is
// anything claimable (the menu's notice), has a goal been newly reached (the game-over banner).
class WndAchievements : public Window {
public:
    engine::Ref<engine::RectTransform> m_scrollContentBound;
    engine::Ref<engine::ScrollRect> m_scrollRect;
    float m_sizeOffset = 0;
    float m_buttonDist = 250;
    glm::vec3 m_firstButtonPos{0};
    std::vector<BtnAchievements*> m_btnAchievements;
    engine::Ref<engine::GameObject> m_coinRoot, m_diamondRoot;
    engine::Ref<engine::Text> m_txtCoins, m_txtDiamonds;
    engine::Ref<engine::GameObject> m_coin, m_diamond;  // hidden templates of the flying prizes
    std::vector<engine::Ref<engine::GameObject>> m_spawnedCoins;
    int m_currentCoinsAmount = 0;
    int m_currentDiamondAmount = 0;
    bool m_isInit = false;

    void Init();
    void onShowWnd() override;
    void onHideWnd() override;
    void UpdateButtonData();
    void UpdateData();
    void UpdateButtonsPos();
    void SetButtonPos(BtnAchievements* btn, float height);
    void FlyFx(BtnAchievements::AchievementPrize prizeType, const glm::vec3& startPos, int current,
               int prize);
    void FlyComplete(int addPrize, BtnAchievements::AchievementPrize prizeType);
    void CleanCoins();
    // A prize can be collected.
    bool IsHaveUnlocked() const;
    // A goal was reached since the last call; each newly reached level is reported once.
    bool IsHaveNewAchievement();
    // The feature is on for this player (decided once, at the first ask).
    static bool IsAchivEnable();

    // The six shares of a prize, in flight order: five equal portions (the prize / 6, truncated)
    // and the rest; they add up to the prize.
    static std::vector<int> PrizeShares(int current, int prize);
};
