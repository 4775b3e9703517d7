#pragma once
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Toggle;
}

// The settings window. Its switches and privacy entries come with the settings work; until then
// it only shows and hides as a Window.
class wndSettings : public Window {
public:
    engine::Ref<engine::Toggle> m_sfxMute;    // on = muted
    engine::Ref<engine::Toggle> m_vibroMute;  // on = muted
    engine::Ref<engine::GameObject> m_btnConsentCMP;
    int m_summMaxDebug = 0;
};
