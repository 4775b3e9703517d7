#include "ui/GameUI.h"

#include "platform/core/Time.h"

// The run display fills the perfect/good label.
void GameUI::ShowJumpText() {}

// The run display fills the tutorial fingers.
void GameUI::ShowButtonNext(int, bool) {}

void GameUI::onClickNextTutorial(int finger) {
    engine::Time::timeScale = 1;
    ShowButtonNext(finger, false);
}

// The run display fills the fuel bar.
void GameUI::ShowFuelBar(bool) {}
