#pragma once
#include "platform/core/Component.h"

// The hat selector of the main menu. Granting hats is here; wearing them on the avatar comes
// with the skin application.
class HatMenu : public engine::Component {
public:
    static inline HatMenu* Instance = nullptr;

    // Regular hats in the catalogue; 0 = read from the catalogue when the menu starts.
    int m_maxHats = 0;

    // Grants the next regular hat and wears it from now on; nothing once every hat is owned.
    void UnlockNewHat();

protected:
    void Awake() override;
    void OnDestroy() override;
};
