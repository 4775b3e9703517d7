#include "cosmetics/HatMenu.h"

void HatMenu::Awake() {
    Instance = this;
}

void HatMenu::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The skin application subsystem fills granting the next regular hat.
void HatMenu::UnlockNewHat() {}
