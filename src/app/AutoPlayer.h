#pragma once
#include <glm/glm.hpp>

#include "app/AchievementClaimer.h"
#include "app/AutoHatSwitch.h"
#include "app/MergeBot.h"
#include "app/ShopBot.h"
#include "platform/core/Component.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
class Window;

// The player bot of auto-play. It goes through the real screens the way a player does, every
// press a finger on the screen that the UI routes like any other touch:
//   - on the main menu, with the rider waiting, it buys every upgrade whose price the coins
//     cover (the cheapest first, up to m_maxUpgradesPerVisit), then touches the screen where no widget is,
//     which starts the run (every second run with the Space key instead, as a desktop player
//     would); the avatar then plays the run itself (jump in the perfect zone, hold the finger);
//   - when the menu shows the achievements notice, it opens the achievements and claims
//     every ladder it can, one tap per level (AchievementClaimer);
//   - it buys the cheapest item of the skin shop the diamonds cover and wears it, takes the
//     free-diamonds and the item offer's videos on the test ad network (ShopBot);
//   - on the main menu, after the upgrades, it visits the merge workshop when there is something
//     to do there (see MergeBot);
//   - on the game-over window it takes the coins with the plain button once that button has
//     popped in;
//   - any window that comes next (offline earnings, rate-us, offers, messages, pause) it closes
//     with its plain or close button, until the main menu is back.
// It waits on its own frame clock (unscaled game time), never on the wall clock, so a seed and
// a script give the same presses every time.
class AutoPlayer : public engine::Component {
public:
    float m_lookDelay = 0.3f;      // seconds a new screen shows before the first press on it
    float m_startDelay = 0.5f;     // seconds the menu shows before the touch that starts a run
    float m_pressInterval = 0.2f;  // seconds between two presses
    // Upgrades bought per visit of the menu at most: a huge balance (the development build's)
    // would otherwise keep the bot buying for minutes before the next run.
    int m_maxUpgradesPerVisit = 12;

    // Whether a press at the button's centre would reach it now: it is active, interactable,
    // done popping in, and nothing is drawn over its centre.
    static bool IsReachable(const engine::Button* button);
    // A screen point no widget claims (the centre when free), or (-1, -1) when there is none.
    static glm::vec2 FreePoint();

protected:
    void Update() override;

private:
    // What shows on top: nothing, the loading window, one of the windows the bot closes (in
    // the order it looks at them), or the main menu.
    static constexpr int kNoScreen = -1, kLoading = 0, kFirstWindow = 1, kMainMenu = 100;
    int TopScreen() const;
    bool CloseWindows();
    bool OnMainMenu();
    bool BuyUpgrade();
    void Tap(glm::vec2 screen);
    void PressSpace();
    bool TapButton(engine::Button* button);

    int screen_ = kNoScreen;
    double screenSince_ = 0;  // when the current top screen appeared
    double nextLook_ = 0;
    int upgradesThisVisit_ = 0;
    int menuVisits_ = 0;
    AchievementClaimer achievements_;
    ShopBot shop_;
    double lastPress_ = -1e9;
    bool releasePending_ = false;
    bool releaseSpace_ = false;  // the pending release is the Space key's
    int runsStarted_ = 0;
    glm::vec2 releaseAt_{0};
    AutoHatSwitch hats_{engine::Rng(engine::Random::rng()).NextU32() ^ 0x4a7u};  // seeded by the game's seed
    liftoff::MergeBot workshop_;  // visits of the merge workshop
};
