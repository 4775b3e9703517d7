/*
 * Supervises a run from reset to result and holds the upgrade, tutorial, reward and offline pay
 * rules. Restart clears the shared Data and rebuilds the level; each FixedUpdate then measures the
 * distance, asks the watchdog and chooses between Land, GameOver and carrying on.
 * Data::s_isGameOver is the latch between these: once it is set no other ending is chosen until
 * Restart clears it. The tutorial state moves from 0 to 3 through FixedUpdate, the touches that
 * Game passes to TutorialNext, and PlayerController at the end of its launch.
 */
#include "run/GameManager.h"

#include <algorithm>
#include <climits>

#include <cmath>
#include <cstdio>
#include <string>

#include "cosmetics/HatMenu.h"
#include "fx/SoundsMan.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/WorldBend.h"
#include "profile/Stats.h"
#include "profile/WndOfflineMoney.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/PlayerController.h"
#include "ui/Localization.h"
#include "ui/OutTo.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "ui/wndMessage.h"
#include "world/AssetsContainer.h"
#include "world/CameraController.h"
#include "world/ChestController.h"
#include "world/GameUI.h"
#include "world/LevelController.h"
#include "world/MapController.h"

namespace {
constexpr const char* kLastSession = "lastSession";

GameUI* RunDisplay() {
    return UIProc::Instance ? UIProc::Instance->m_gameUI.get() : nullptr;
}
WndMainMenu* MainMenu() {
    return UIProc::Instance ? UIProc::Instance->m_mainMenu.get() : nullptr;
}

// "lastSession" is written in the culture-neutral general date and time pattern
// (month/day/year, 24-hour clock) and read back with the same pattern.
std::string SessionText(const engine::DateTime& t) {
    // With a four-digit year the text has 19 characters, so it fits with its terminator.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.Month(), t.Day(), t.Year(), t.Hour(),
                  t.Minute(), t.Second());
    return buf;
}
}  // namespace

void GameManager::Awake() {
    Instance = this;
    // With the default of 2 the tutorial runs while the stored pass count is 0 or 1.
    m_isTutorial = Stats::IsTutorialPassed() < m_tutorialAtStart;
}

void GameManager::OnDestroy() {
    // A newer manager may have registered already, and its pointer must survive the old one's
    // destruction.
    if (Instance == this) Instance = nullptr;
}

void GameManager::HatTimerToDebug() {
    OutTo::Out(2, engine::FloatText(Stats::GetTimer(hatTimerName)));
}

void GameManager::Start() {
    worldBend_ = scene().FindObjectOfType<engine::WorldBend>(true);
    if (m_isDevelopmentBuild) {
        if (Stats::coins() == 0) Stats::coins(10000000);
        if (Stats::Diamonds() == 0) Stats::Diamonds(10000);
    }
    m_tutorialState = 0;
    HatTimerToDebug();
    // Sets the first interval only when no hat timer exists; a timer already running keeps its
    // value across starts.
    if (!Stats::HasTimer(hatTimerName))
        Stats::SetTimer(hatTimerName, Stats::GetRemoteInt("hats_interval_start", 90));
    if (Stats::DaysBetweenStart() > 0) {
        if (UIProc::Instance && UIProc::Instance->m_msg)
            UIProc::Instance->m_msg->Show(Localization::Format("+ @ DIAMONDS", 200));
        // The sum is made in long long and capped, so a balance near INT_MAX stops there instead
        // of overflowing. The menu is refreshed after this write to show the new balance.
        Stats::Diamonds(static_cast<int>(std::min<long long>(Stats::Diamonds() + 200LL, INT_MAX)));
        if (auto* menu = MainMenu()) menu->UpdateData(false);
    }
}

void GameManager::Restart() {
    HatTimerToDebug();
    // Each current value is passed as its own fallback, so a price without a remote setting stays
    // as it is.
    reward_btn_delay = Stats::GetRemoteInt("reward_btn_delay", reward_btn_delay);
    _firstJumpDistancedStepPrice = Stats::GetRemoteInt("upgrade_price_jump", _firstJumpDistancedStepPrice);
    _forwardVelocityStepPrice = Stats::GetRemoteInt("upgrade_price_rocket", _forwardVelocityStepPrice);
    _cashStepPrice = Stats::GetRemoteInt("upgrade_price_offline", _cashStepPrice);

    engine::Log::Info("RESTART");

    Data::s_isGameOver = false;
    Data::s_playerPosition = glm::vec3(0);
    Data::s_firstJumpFactor = 0;
    // The -1 lies below m_saveDistance and below the flight checks in PlayerController, so nothing
    // counts as flown before the first measurement.
    Data::s_discanceInAir = -1;
    watchdog_.Reset();
    distanceOverGround_ = 0;
    fellBelowGround_ = false;

    if (LevelController::Instance) LevelController::Instance->GenerateLevel();
    if (MapController::Instance) MapController::Instance->ResetMap();
    if (CameraController::Instance) CameraController::Instance->ResetCam();

    m_tutorialState = 0;
    m_isTutorialOpen = false;
    m_isCanParachute = false;
    // Worked out again because GameOver cleared the flag and TutorialNext may have raised the pass
    // count during the last run.
    m_isTutorial = Stats::IsTutorialPassed() < m_tutorialAtStart;

    // Auto-play overrides a due tutorial. While a tutorial is due the upgrade buttons are not
    // shown.
    if (m_isAutoPlay)
        m_isTutorial = false;
    else if (m_isTutorial)
        return;

    if (auto* menu = MainMenu()) menu->ShowUpgradeButtons(true);
}

void GameManager::FixedUpdate() {
    if (!Data::s_isGameOver) {
        // The first hint opens once the jump factor reaches 1 and stops game time. The state stays
        // 0 until a touch reaches TutorialNext.
        if (Data::s_firstJumpFactor == 1 && m_tutorialState == 0 && m_isTutorial) {
            if (auto* ui = RunDisplay()) ui->ShowButtonNext(1, true);
            m_isTutorialOpen = true;
            engine::Time::timeScale = 0;
        }
        // PlayerController sets state 2 when the launch ends with no touch held, so this hint
        // appears only to a player who is not already holding.
        if (m_tutorialState == 2 && !m_isTutorialOpen && m_isTutorial) {
            if (auto* ui = RunDisplay()) ui->ShowButtonNext(2, true);
            m_isTutorialOpen = true;
        }
    }

    PlayerController* player = PlayerController::Instance;
    // While the avatar waits at the start nothing is measured and no ending is considered.
    if (player && !player->m_isWaiting) {
        if (!Data::s_isGameOver) {
            Data::s_discanceInAir = Data::s_playerPosition.z - Data::s_jumpLinePositionZ;
            // Falling below the ground scores nothing: the run lands where the body left it.
            if (Data::s_playerPosition.y >= m_overGroundHeight)
                distanceOverGround_ = Data::s_discanceInAir;
            else if (Data::s_playerPosition.y < m_belowGroundHeight && !fellBelowGround_) {
                // Between the two heights, by default -0.5 and -3, neither branch runs: the
                // distance goes on but is not kept as a distance over ground. This leaves room for
                // a pelvis that dips briefly into the surface.
                fellBelowGround_ = true;
                engine::Log::Info("FELL BELOW THE GROUND");
            }
            // Replaces the distance measured above. A body last over ground at 210 that drops
            // under -3 at 216 scores 210.
            if (fellBelowGround_) Data::s_discanceInAir = distanceOverGround_;
        }

        // Runs before the landing tests, since a verdict that ends the run sets s_isGameOver and
        // so switches both of them off.
        WatchRun(player);
        const float vz = player->m_ragdollPelvis ? player->m_ragdollPelvis->velocity().z : 0.0f;
        // A grounded avatar still sliding forward faster than 0.25 goes on gaining distance; the
        // run lands when it slows down. A fall below the ground counts at once.
        const bool landed = (vz <= 0.25f && Data::s_isGrounded) || fellBelowGround_;
        // Land sets s_isGameOver, so the next line does not end the same run twice. A fall with no
        // more than m_saveDistance flown skips Land and ends there without a reward.
        if (landed && m_saveDistance < Data::s_discanceInAir && !Data::s_isGameOver) Land(player);
        if ((player->m_isCrashed || fellBelowGround_) && !Data::s_isGameOver) GameOver();
    }

    // The share of fuel left, from 1 to 0; the test covers the time before GetUpgrade has set a
    // tank size.
    m_fuelBarFactor = m_jetFlyForwardTime != 0 ? m_jetFlyForwardTimer / m_jetFlyForwardTime : 0.0f;

    if (worldBend_) {
        worldBend_->bendPivotDistance(m_curveOffset + Data::s_playerPosition.z);
        worldBend_->verticalBendSize(-m_curveFactor);
    }
}

// The landing: a record pays a chest (a hat or diamonds) and the game over follows after it;
// any other landing ends the run at once.
void GameManager::Land(PlayerController* player) {
    // What a landing writes (a record's diamonds, a new hat and its timer, or the run's result)
    // is one transaction: one durable commit instead of one per value.
    engine::PlayerPrefs::Atomic together;
    // The stored best is still the old one here, because Game::OnGameOver writes the new distance
    // later.
    if (Data::s_discanceInAir > Stats::MaxFlyDistance()) {
        SoundsMan::Play("record_fx_flash", 0);
        m_hatsInterval = Stats::GetRemoteInt("hats_interval", m_hatsInterval);
        LevelController* level = LevelController::Instance;
        if (level && level->m_game && LevelController::Assets && LevelController::Assets->m_fx.confetti &&
            player->m_ragdollPelvis)
            scene().Instantiate(*LevelController::Assets->m_fx.confetti, player->m_ragdollPelvis->position(),
                                glm::quat(1, 0, 0, 0), &level->m_game->transform());
        const int opened = Stats::HatSkinsOpened();
        const int hats =
            AssetsContainer::Instance ? static_cast<int>(AssetsContainer::Instance->m_hatSkins.size()) : 0;
        // A hat needs at least one already opened, one still closed and a timer below zero. With
        // 10 skins, 3 opened can give a hat, while 0 or 10 opened gives diamonds. Without an
        // AssetsContainer the count is 0, which also gives diamonds.
        if (0 < opened && opened < hats && Stats::GetTimer(hatTimerName) < 0) {
            Stats::SetTimer(hatTimerName, m_hatsInterval);
            if (HatMenu::Instance) HatMenu::Instance->UnlockNewHat();
            // SpawnChest reads Stats::HatSkin() itself, so it is called after the unlock.
            SpawnChest(0, false, 0);
            engine::Log::Info("NEW SKIN");
        } else {
            GetDiamondsOnFinish();
        }
        Invoke(&GameManager::GameOver, 2);
    } else {
        GameOver();
    }
    // On a record GameOver comes only 2 seconds later. Without the flag now, the physics steps in
    // between would land again and pay again.
    Data::s_isGameOver = true;
}

// The run always ends: a broken physics state is a crash at the last good distance, a run
// without forward progress lands where it is.
void GameManager::WatchRun(PlayerController* player) {
    if (Data::s_isGameOver) return;
    // Without a pelvis body the last shared velocity stands in for it.
    const glm::vec3 velocity =
        player->m_ragdollPelvis ? player->m_ragdollPelvis->velocity() : Data::s_velocity;
    switch (watchdog_.Step(Data::s_playerPosition, velocity, engine::Time::fixedDeltaTime)) {
        case RunWatchdog::Verdict::Fine:
            break;
        case RunWatchdog::Verdict::NotFinite:
            engine::Log::Warning(
                "run: the avatar's position or velocity is not finite; the run ends as a crash");
            // The current position may be NaN, so the distance is taken from the last finite z. It
            // must be in place before GameOver, which stores it as the result.
            Data::s_discanceInAir = watchdog_.lastFiniteZ() - Data::s_jumpLinePositionZ;
            // Set before GameOver so that Game::OnGameOver treats the run as a crash and delays
            // its window.
            player->m_isCrashed = true;
            GameOver();
            break;
        case RunWatchdog::Verdict::Stalled:
            engine::Log::Info("run: no forward progress for " +
                              engine::FloatText(RunWatchdog::kStallSeconds) + " s; the run ends where it is");
            // The same threshold as a normal landing: beyond it a stalled run can still be a
            // record and earn a chest.
            if (m_saveDistance < Data::s_discanceInAir)
                Land(player);
            else
                GameOver();
            break;
    }
}

// The distance must be final before this call, since Game::OnGameOver reads Data::s_discanceInAir
// at once. The fuel bar and the second hint are hidden after that.
void GameManager::GameOver() {
    m_tutorialState = 0;
    Data::s_isGameOver = true;
    m_isTutorial = false;
    m_isTutorialOpen = false;
    if (Game::Instance) Game::Instance->OnGameOver();
    if (auto* ui = RunDisplay()) {
        ui->ShowFuelBar(false);
        ui->ShowButtonNext(2, false);
    }
    engine::Log::Info("GAMOVER");
}

// A touch counts only while a hint is open. The first hint leads from state 0 to 1 and adds one
// stored pass; m_isTutorial stays on so the second can follow. The second leads from 2 to 3 and
// ends the tutorial for this run.
void GameManager::TutorialNext() {
    if (m_tutorialState == 0 && m_isTutorialOpen) {
        m_tutorialState = 1;
        if (auto* ui = RunDisplay()) ui->onClickNextTutorial(1);
        m_isTutorialOpen = false;
        Stats::IsTutorialPassed(Stats::IsTutorialPassed() + 1);
    } else if (m_tutorialState == 2 && m_isTutorialOpen) {
        m_tutorialState = 3;
        if (auto* ui = RunDisplay()) ui->onClickNextTutorial(2);
        m_isTutorial = false;
        m_isTutorialOpen = false;
    }
}

void GameManager::UseJetPackFuel(float time) {
    if (m_jetFlyForwardTimer > 0) m_jetFlyForwardTimer -= time;
    // The last step can take more than is left, so the fuel is put back to zero.
    if (m_jetFlyForwardTimer < 0) m_jetFlyForwardTimer = 0;
}

// Levels count from 1, so level 1 adds nothing to the base: by default, parachute level 3 gives 2
// + 0.1 * 2 = 2.2. PlayerController calls this at its start and again at set-off, so upgrades
// bought while waiting count for the run.
void GameManager::GetUpgrade() {
    const float p0 = Stats::GetRemoteFloat("parachute_fly_time", m_baseParachuteTime);
    const float p1 = Stats::GetRemoteFloat("parachute_fly_time_upgrade", m_upgradeParachuteTime);
    m_parachuteEnableDistance = Stats::GetRemoteFloat("parachute_unlock_distance", m_parachuteEnableDistance);
    const float l1 = static_cast<float>(Stats::firstJumpLevel() - 1);
    const float l2 = static_cast<float>(Stats::forwardLevel() - 1);
    const float l3 = static_cast<float>(Stats::parachuteLevel() - 1);

    m_jetFlyUpVector = m_baseJetFlyUpVector * Stats::GetRemoteFloat("upgrade_coeff_base_jump", 1) +
                       m_upgradeFlyUpVector * l1 * Stats::GetRemoteFloat("upgrade_coeff_jump", 2.1f);
    m_jetFlyUpTime = Stats::GetRemoteFloat("upgrade_coeff_time_base_jump", 1) * m_baseJetFlyUpTime +
                     Stats::GetRemoteFloat("upgrade_coeff_time_jump", 1) * m_upgradeFlyUpTime * l1;
    m_jetFlyForwardVector =
        m_baseJetFlyForwardVector * Stats::GetRemoteFloat("upgrade_coeff_base_rocket", 1) +
        m_upgradeJetFlyForwardVector * l2 * Stats::GetRemoteFloat("upgrade_coeff_rocket", 2.25f);
    m_jetFlyForwardTime =
        Stats::GetRemoteFloat("upgrade_coeff_time_base_rocket", 1) * m_baseJetFlyForwardTime +
        Stats::GetRemoteFloat("upgrade_coeff_time_rocket", 1) * m_upgradeJetFlyForwardTime * l2;
    // Refills the tank, so a call in mid-flight would give the fuel back.
    m_jetFlyForwardTimer = m_jetFlyForwardTime;
    m_parachuteFlyTime = p0 + p1 * l3;
    m_isCanParachute = false;
}

// Pays for the time since the stored stamp, beyond a minimum wait and up to a cap, and returns
// true only when a payout was shown. At cash level 3 the defaults give 70 a minute and a cap of
// 210, so 75 seconds away pays (75 - 15) * 70 / 60 = 70.
bool GameManager::CheckOfflineMoney() {
    const engine::DateTime now = Stats::TimeNow();
    bool opened = false;
    // The payout put on the window and the reset of the offline clock land together. A payout
    // left on the window by an earlier process (killed with it open) stays in the profile and
    // is added to the next one the window shows.
    engine::PlayerPrefs::Atomic together;
    // Without a stamp, or with one that does not parse, nothing is paid and a fresh stamp is
    // written below.
    if (engine::PlayerPrefs::HasKey(kLastSession)) {
        engine::DateTime last;
        if (Stats::ParseIndp(engine::PlayerPrefs::GetString(kLastSession, ""), last)) {
            const float s = static_cast<float>(now.SecondsSince(last));
            // A clock set back gives a negative time, which fails this test and pays nothing.
            if (s > static_cast<float>(m_minWaitTime)) {
                const float cash = static_cast<float>(Stats::cashLevel() - 1);
                m_moneyPerMinute = m_baseMoneyPerMinute + m_upgradeMoneyPerMinute * cash;
                m_maxMoneyPerOneTime =
                    m_baseMaxMoneyPerOneTime + m_upgradeMaxMoneyPerOneTime * (Stats::cashLevel() - 1);
                const float raw = (s - static_cast<float>(m_minWaitTime)) * m_moneyPerMinute / 60.0f;
                // Capped before the conversion: decades away (a clock far ahead) exceed an int.
                int money = 0;
                if (raw >= static_cast<float>(m_maxMoneyPerOneTime))
                    money = m_maxMoneyPerOneTime;
                else if (raw > 0)
                    money = static_cast<int>(raw);
                if (money >= 10) {
                    OutTo::Out(
                        0, "sec offline = " + engine::FloatText(s) + " / Money = " + std::to_string(money));
                    if (UIProc::Instance) UIProc::Instance->OnOfflineMoney(money);
                    if (auto* menu = MainMenu()) menu->onClickMergeHide(true);
                    opened = true;
                }
            }
        }
    }

    // Renewed on each call, paid or not, so the same absence is not counted twice.
    engine::PlayerPrefs::SetString(kLastSession, SessionText(now));
    return opened;
}

void GameManager::SpawnChest(int diamonds, bool isShowDiamants, int txtDiamonds) {
    LevelController* level = LevelController::Instance;
    // Returns quietly: GetExtraDiamonds has credited the balance before it calls this, so a chest
    // that cannot be shown costs the player nothing.
    if (!AssetsContainer::Instance || !AssetsContainer::Instance->m_chest || !level || !level->m_game) return;
    // Placed 4 ahead of the avatar on the centre line at height 0, and parented to the level's
    // game object.
    engine::GameObject* chest = scene().Instantiate(*AssetsContainer::Instance->m_chest,
                                                    glm::vec3(0, 0, Data::s_playerPosition.z + 4),
                                                    glm::quat(1, 0, 0, 0), &level->m_game->transform());
    auto* controller = chest ? chest->GetComponent<ChestController>() : nullptr;
    if (!controller) return;
    if (isShowDiamants) {
        GameUI* ui = RunDisplay();
        controller->ShowDiamond(diamonds, ui ? ui->m_diamonds.get() : nullptr, txtDiamonds);
    } else {
        controller->ShowHat(Stats::HatSkin());
    }
}

void GameManager::GetDiamondsOnFinish() {
    int n = std::max(0, Stats::GetRemoteInt("jewels_per_day", 10));  // held to a sane range
    // Tested before doubling so the product cannot overflow: 10 becomes 20, and more than half of
    // INT_MAX becomes INT_MAX.
    if (Stats::GetTimer("diamonds_x2") > 0) n = n > INT_MAX / 2 ? INT_MAX : n * 2;
    GetExtraDiamonds(n, n);
}

void GameManager::GetExtraDiamonds(int addDiamonds, int showDiamonds) {
    // The balance saturates instead of wrapping; the chest shows what was really added.
    const long long before = Stats::Diamonds();
    // With 5 left to the limit, adding 20 raises the balance by 5, and 5 is the number handed on
    // as the text. A negative amount stops at zero.
    const long long after = std::clamp(before + addDiamonds, 0LL, static_cast<long long>(INT_MAX));
    Stats::Diamonds(static_cast<int>(after));
    SpawnChest(showDiamonds, true, static_cast<int>(after - before));
}

void GameManager::StoreLastSession() {
    engine::PlayerPrefs::SetString(kLastSession, SessionText(Stats::TimeNow()));
}

// Leaving stamps the time and returning pays for the gap. A return within the first 10 seconds
// after start is not checked, and its stamp stays.
void GameManager::OnApplicationPause(bool paused) {
    if (paused)
        StoreLastSession();
    else if (engine::Time::unscaledTime > 10)
        CheckOfflineMoney();
}

void GameManager::OnApplicationQuit() {
    StoreLastSession();
}
