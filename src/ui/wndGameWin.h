#pragma once
#include <string_view>

#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Text;
}

// The level-complete window: the completed level, a next button and, for players past the first
// levels who have not used it yet, a button to the game's social-media page.
class wndGameWin : public Window {
public:
    // The page opened when the remote "url_instargam" is not set.
    static constexpr std::string_view kSocialPageDefault = "https://liftoff.example.org/social";

    engine::Ref<engine::Text> m_txtComplete;
    engine::Ref<engine::GameObject> m_instagram;

    using Window::Show;
    void Show(int level);
    void onClickInstagram();
};
