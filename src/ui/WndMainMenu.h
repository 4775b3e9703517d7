#pragma once
#include "platform/core/Component.h"

// The main menu (filled by the main-menu subsystem).
class WndMainMenu : public engine::Component {
public:
    void onClickMergeHide(bool now);
    void ShowUpgradeButtons(bool isShow);
    void UpdateData(bool isWndShow);
};
