#pragma once
#include "platform/core/Component.h"

// The hat selector of the main menu (filled by the skin application subsystem).
class HatMenu : public engine::Component {
public:
    static inline HatMenu* Instance = nullptr;

    void UnlockNewHat();

protected:
    void Awake() override;
    void OnDestroy() override;
};
