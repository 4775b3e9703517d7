#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The hat selector of the main menu: its button cycles through the hats the player owns (the
// regular ones, then the VIP ones) and shows the icon of the hat that comes next.
class HatMenu : public engine::Component {
public:
    static inline HatMenu* Instance = nullptr;

    engine::Ref<engine::Image> m_imgHat;  // the next hat's icon
    engine::Ref<engine::Text> m_txtHats;  // "owned / total"
    // Regular hats in the catalogue; 0 = read from the catalogue when the menu starts.
    int m_maxHats = 0;

    // Wears hat number `hatNum` and refreshes the selector; nothing while no avatar exists.
    void SetHat(int hatNum);
    // The button: the next owned hat, stored and worn.
    void onClickChangeHat();
    // Grants the next regular hat and wears it from now on; nothing once every hat is owned.
    void UnlockNewHat();
    void UpdateText(int openedHats, int maxHats, const std::string& hatIcon);

    // The hat number onClickChangeHat chooses after `hatNum`.
    static int NextHat(int hatNum);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
