#pragma once
#include "platform/core/Component.h"

// The in-run display (filled by the run display subsystem).
class GameUI : public engine::Component {
public:
    engine::GameObject* m_diamonds = nullptr;  // the diamond counter panel, a chest's target

    void ShowJumpText();
    void ShowButtonNext(int finger, bool isShow);
    void onClickNextTutorial(int finger);
    void ShowFuelBar(bool isShow);
};
