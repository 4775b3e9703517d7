#pragma once
#include "platform/core/Component.h"

class WndMainMenu;
class GameUI;
class wndMessage;
class wndGameWin;

// The UI hub (filled by the window framework). Its windows are scene references.
class UIProc : public engine::Component {
public:
    static inline UIProc* Instance = nullptr;

    WndMainMenu* m_mainMenu = nullptr;
    GameUI* m_gameUI = nullptr;
    wndMessage* m_msg = nullptr;
    wndGameWin* m_wndGameWin = nullptr;

    void ShowMainMenu(bool show);
    void ShowGameOver(int scores, bool record);
    void OnOfflineMoney(int money);

protected:
    void Awake() override;
    void OnDestroy() override;
};
