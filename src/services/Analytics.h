#pragma once
#include <string_view>

#include "platform/core/Component.h"

// Install attribution: started once (when the component starts in the scene, and again, to no
// effect, when the consent flow has finished), then told the player's id, which the attribution
// service waits for before it reports anything.
class Analytics : public engine::Component {
public:
    static inline bool _isInitialized = false;

    static void Initialize();
    static void SetUserId(std::string_view id);
    static void Command(std::string_view cmd);

    static void Reset() { _isInitialized = false; }

protected:
    void Start() override;
};
