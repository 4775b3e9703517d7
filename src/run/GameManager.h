#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "run/RunWatchdog.h"

namespace engine {
class WorldBend;
}

// The rules and tuning of a run: flight values, fuel, the tutorial and the per-step
// supervision that measures the distance and decides when the run is over.
class PlayerController;

class GameManager : public engine::Component {
public:
    static inline GameManager* Instance = nullptr;

    bool m_isDevMode = false;
    bool m_isAutoPlay = false;
    float m_curveOffset = 25;
    float m_curveFactor = 0.4f;
    int m_tutorialAtStart = 2;
    bool m_isTutorial = false;
    int m_tutorialState = 0;
    bool m_isTutorialOpen = false;
    float m_maxHeight = 100;
    float m_jetFlyAngle = 30;

    glm::vec3 m_baseJetFlyUpVector{0, 2, 2};
    float m_baseJetFlyUpTime = 2;
    glm::vec3 m_upgradeFlyUpVector{0, 0, 0};
    float m_upgradeFlyUpTime = 0;
    glm::vec3 m_baseJetFlyForwardVector{0, 2, 2};
    float m_baseJetFlyForwardTime = 2;
    glm::vec3 m_upgradeJetFlyForwardVector{0, 0, 0};
    float m_upgradeJetFlyForwardTime = 0;

    glm::vec3 m_jetFlyUpVector{0};
    float m_jetFlyUpTime = 0;
    glm::vec3 m_jetFlyForwardVector{0};
    float m_jetFlyForwardTime = 0;
    float m_jetFlyForwardTimer = 0;
    float m_fuelBarFactor = 0;

    float m_baseParachuteTime = 2;
    float m_upgradeParachuteTime = 0.1f;
    float m_parachuteEnableDistance = 2000;
    float m_parachuteFlyTime = 0;
    bool m_isCanParachute = false;

    float m_baseMoneyPerMinute = 60;
    int m_baseMaxMoneyPerOneTime = 200;
    int m_minWaitTime = 15;
    float m_upgradeMoneyPerMinute = 5;
    int m_upgradeMaxMoneyPerOneTime = 5;
    float m_moneyPerMinute = 0;
    int m_maxMoneyPerOneTime = 0;

    int _firstJumpDistanceStartPrice = 500;
    int _firstJumpDistancedStepPrice = 250;
    int _forwardVelocityStartPrice = 500;
    int _forwardVelocityStepPrice = 250;
    int _cashStartPrice = 500;
    int _cashStepPrice = 250;
    int _parachuteStartPrice = 500;
    int _parachuteStepPrice = 250;
    int m_firstJumpDistancePrice = 0;
    int m_forwardVelocityPrice = 0;
    int m_cashPrice = 0;
    int m_parachutePrice = 0;
    int reward_btn_delay = 300;

    float m_saveDistance = 1;
    // Pelvis heights (m; the ground's surface is at 0): at or above the first the avatar is on or
    // over the ground; below the second it has fallen through or past it.
    float m_overGroundHeight = -0.5f;
    float m_belowGroundHeight = -3;
    const std::string hatTimerName = "hatTimer";
    int m_hatsInterval = 300;

    // A development build (not the editor): empty balances are filled at start.
    bool m_isDevelopmentBuild = false;

    void Restart();
    void GameOver();
    void TutorialNext();
    void UseJetPackFuel(float time);
    bool isCanParashute() const { return false; }
    void GetUpgrade();
    bool CheckOfflineMoney();
    void SpawnChest(int diamonds, bool isShowDiamants, int txtDiamonds);
    void GetDiamondsOnFinish();
    void GetExtraDiamonds(int addDiamonds, int showDiamonds);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void Land(PlayerController* player);
    void WatchRun(PlayerController* player);
    void StoreLastSession();
    RunWatchdog watchdog_;
    engine::Ref<engine::WorldBend> worldBend_;
    // The run's distance the last time the avatar was above the ground's surface: a body that
    // falls through or past the ground lands there instead of scoring its fall.
    float distanceOverGround_ = 0;
    bool fellBelowGround_ = false;
    void HatTimerToDebug();
};
