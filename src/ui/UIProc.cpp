#include "ui/UIProc.h"

void UIProc::Awake() {
    Instance = this;
}

void UIProc::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The window framework fills showing and hiding the main menu.
void UIProc::ShowMainMenu(bool) {}

// The result screens fill the game-over window.
void UIProc::ShowGameOver(int, bool) {}

// The offline earnings window fills this.
void UIProc::OnOfflineMoney(int) {}
