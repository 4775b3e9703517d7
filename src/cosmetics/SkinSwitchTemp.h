#pragma once
#include "platform/core/Component.h"

// A button of the development build's test screen: puts the next character skin on the avatar,
// every one in turn, the new skins included.
class SkinSwitchTemp : public engine::Component {
public:
    int m_skinsAmount = 19;

    void SwitchSkin();
    // The next character skin number (0 after the last), stored as the one worn.
    int Next();
};
