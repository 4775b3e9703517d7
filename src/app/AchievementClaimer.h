#pragma once

namespace engine {
class Button;
}
class UIProc;

// The bot's visits to the achievements: when the main menu shows its notice the bot opens the
// window, taps every ladder that can be claimed (one level per tap, as a player does) and then
// leaves it to the bot's usual close. A visit that could claim nothing (the ladder scrolled out
// of reach) is not repeated until the next visit of the menu.
class AchievementClaimer {
public:
    // The next press for the achievements, or nullptr: a claimable ladder while the window
    // shows, or the menu's achievements button while the menu is on top with its notice lit.
    // `menuVisit` counts the bot's visits of the main menu.
    engine::Button* NextPress(UIProc& hub, bool menuOnTop, int menuVisit);

private:
    bool open_ = false;
    int claimsThisOpen_ = 0;
    int fruitlessVisit_ = -1;  // the menu visit whose opening claimed nothing
};
