#pragma once
#include "ui/Window.h"

// The achievements window. Its goals and prizes come with the achievements work; the switch
// that turns the feature on per player is here already, since the main menu asks it.
class WndAchievements : public Window {
public:
    void Init();
    // A prize can be collected.
    bool IsHaveUnlocked() const;
    // A goal was reached since the last call.
    bool IsHaveNewAchievement();
    // The feature is on for this player (decided once, at the first ask).
    static bool IsAchivEnable();
};
