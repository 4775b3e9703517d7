#pragma once
#include "ui/Window.h"

// The question "Quit?" that Back asks on the main menu when nothing is open over it. Yes saves
// and ends the game as closing the window does; No (or Back again) returns to the menu.
class WndQuit : public Window {
public:
    static constexpr const char* kQuestion = "Quit?";

    void onClickYes();
    void onClickNo() { Hide(); }
};
