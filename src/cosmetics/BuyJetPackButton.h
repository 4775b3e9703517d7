#pragma once
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Button;
class Image;
class Mesh;
class Text;
struct Template;
}  // namespace engine

// One item of the skin shop or of the new-skins window: the item's model turning while it is
// worn, its price and lock while locked, the frame while worn. The tap handler a button uses
// (jetpack, character, bike or new skin) is set by the layout.
//
// The model lives outside the canvas, in a holder the layout keeps in front of the button's
// preview rectangle (m_itemRoot under a UI model anchor); the holder shows while the button does.
class BuyJetPackButton : public engine::Component {
public:
    // Layer of the previews: the interface's layer ("UI").
    static constexpr int kUiLayer = 5;
    // How fast the worn item turns, degrees per second (a degree per frame at 60 frames a second).
    static constexpr float kTurnSpeed = 60;

    int m_itemNum = 0;
    int m_price = 0;
    engine::Ref<engine::Text> m_txtPrice;
    engine::Ref<engine::GameObject> m_item;
    engine::Ref<engine::GameObject> m_itemRoot;
    // The object in front of the preview rectangle that carries m_itemRoot; on while the button is.
    engine::Ref<engine::GameObject> m_previewHolder;
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Image> m_buttonFrame;
    engine::Ref<engine::GameObject> m_priceObj;
    engine::Ref<engine::GameObject> m_lockIcon;
    engine::Ref<engine::GameObject> m_lockedBack;
    engine::Ref<engine::GameObject> m_unlockedBack;
    engine::Ref<engine::GameObject> m_diamondIcon;
    glm::vec4 m_enanledColor{1, 1, 1, 1};
    glm::vec4 m_disabledColor{0.6f, 0.6f, 0.6f, 1};
    bool m_isOpened = false;
    bool m_isButtonSelected = false;

    void SetJetpackData(int jetpackNum, int price, std::shared_ptr<engine::Mesh> jetpackMesh, bool isOpened,
                        bool isSelected);
    void SetCharData(int jetpackNum, int price, const engine::Template* itemPrefab, bool isOpened,
                     bool isSelected);
    void SetBikeData(int jetpackNum, int price, const engine::Template* itemPrefab, bool isOpened,
                     bool isSelected);
    void UpdateButton();

    void OnClickBuyJetPack();
    void OnClickBuyCharSkin();
    void OnClickBuyBikeSkin();
    void OnClickSetNewCharSkin();
    // Draws the eye to the shop's free-diamonds button.
    void Effect();
    static void SetLayer(engine::GameObject& go, int layer);
    static void NoShadows(engine::GameObject& go);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Which template the current clone was made from, so a refresh rebuilds nothing.
    const engine::Template* _clonedFrom = nullptr;
    void Clone(const engine::Template* itemPrefab, const glm::vec3& position, float scale,
               const glm::vec3& euler, bool uiLayer);
};
