/*
 * Runs one item of a skin shop. A Set...Data method stores the item's number, price and state and
 * puts up its model; UpdateButton then draws the lock, price and frame from those fields, so it
 * has to be called after them. Taps on jetpacks, characters and bikes share Buy, which charges if
 * needed, stores the choice, dresses the avatar and finally has the shop window refresh. New skins
 * take a shorter path with no price involved.
 */
#include "cosmetics/BuyJetPackButton.h"

#include <string>

#include "cosmetics/SkinChange.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "services/YaMetrica.h"
#include "ui/UIProc.h"

namespace {

// An unset reference is skipped, so a layout may leave out parts it does not show.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void Tint(const engine::Ref<engine::GameObject>& go, const glm::vec4& color) {
    if (!go) return;
    if (auto* image = go->GetComponent<engine::Image>()) image->color(color);
}

// Null while there is no UIProc or its shop window is unset; callers have to check.
WndShopMenu* Shop() {
    return UIProc::Instance ? UIProc::Instance->m_wndShop.get() : nullptr;
}

// The three shop categories: their analytics name, mask writer, skin setter and stored number.
enum class Category { Jetpack, Character, Bike };

}  // namespace

// The holder is not a child of the button, so the button's own switching on and off does not reach
// it and is passed on by hand.
void BuyJetPackButton::OnEnable() {
    SetActive(m_previewHolder, true);
}

void BuyJetPackButton::OnDisable() {
    SetActive(m_previewHolder, false);
}

// For the same reason the holder has to be destroyed here, or the model would outlive its button.
void BuyJetPackButton::OnDestroy() {
    if (m_previewHolder) scene().Destroy(m_previewHolder.get());
}

void BuyJetPackButton::Update() {
    // Unscaled time keeps the model turning while the game's time is slowed or stopped.
    if (m_isButtonSelected && m_itemRoot)
        m_itemRoot->transform().Rotate(glm::vec3(0, kTurnSpeed * engine::Time::unscaledDeltaTime, 0));
}

// Setting the layer affects a single object, so the whole subtree is walked to take every part of
// a model along.
void BuyJetPackButton::SetLayer(engine::GameObject& go, int layer) {
    go.layer(layer);
    for (int i = 0; i < go.transform().childCount(); ++i)
        SetLayer(go.transform().GetChild(i)->gameObject(), layer);
}

void BuyJetPackButton::NoShadows(engine::GameObject& go) {
    // A model in the interface stands on nothing: no shadow to cast or to catch (and no shadow
    // pass to pay for a dozen previews).
    for (engine::MeshRenderer* r : go.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        r->castShadows(false);
        r->receiveShadows(false);
    }
}

// Unlike characters and bikes, a jetpack is not cloned: only the mesh on the existing m_item is
// swapped. Without an m_item that has a renderer, just the fields change.
void BuyJetPackButton::SetJetpackData(int jetpackNum, int price, std::shared_ptr<engine::Mesh> jetpackMesh,
                                      bool isOpened, bool isSelected) {
    m_itemNum = jetpackNum;
    m_price = price;
    m_isButtonSelected = isSelected;
    m_isOpened = isOpened;
    if (m_item)
        if (auto* r = m_item->GetComponent<engine::MeshRenderer>()) r->mesh(std::move(jetpackMesh));
}

void BuyJetPackButton::Clone(const engine::Template* itemPrefab, const glm::vec3& position, float scale,
                             const glm::vec3& euler, bool uiLayer) {
    // The same template again keeps its clone: a refresh of the window rebuilds no model.
    if (m_item && itemPrefab == _clonedFrom) return;
    // The old model goes and m_item is emptied before the checks below, so a null template leaves
    // the item without a model. If only m_itemRoot was missing, a later call with the same
    // template tries again, because the early return needs a living m_item.
    if (m_item) scene().Destroy(m_item.get());
    m_item.reset();
    _clonedFrom = itemPrefab;
    if (!itemPrefab || !m_itemRoot) return;
    engine::GameObject* clone = scene().Instantiate(*itemPrefab, &m_itemRoot->transform());
    engine::Transform& t = clone->transform();
    t.localPosition(position);
    t.localScale(glm::vec3(scale));
    t.localRotation(engine::Transform::Euler(euler));
    if (uiLayer) SetLayer(*clone, kUiLayer);
    NoShadows(*clone);
    m_item = clone;
}

void BuyJetPackButton::SetCharData(int jetpackNum, int price, const engine::Template* itemPrefab,
                                   bool isOpened, bool isSelected) {
    m_itemNum = jetpackNum;
    m_price = price;
    m_isButtonSelected = isSelected;
    m_isOpened = isOpened;
    Clone(itemPrefab, glm::vec3(0, -120, 0), 120, glm::vec3(0, 180, 0), true);
}

void BuyJetPackButton::SetBikeData(int jetpackNum, int price, const engine::Template* itemPrefab,
                                   bool isOpened, bool isSelected) {
    m_itemNum = jetpackNum;
    m_price = price;
    m_isButtonSelected = isSelected;
    m_isOpened = isOpened;
    // On the interface's layer like the characters, so a camera that draws only the previews
    // shows it.
    Clone(itemPrefab, glm::vec3(0, -60, 0), 110, glm::vec3(20, 220, 0), true);
}

void BuyJetPackButton::UpdateButton() {
    // Affordability changes only the tints, and an exact match is enough: at a price of 500, 499
    // diamonds give the disabled colour with a white lock, and 500 the enabled colour with a grey
    // one.
    if (Stats::Diamonds() >= m_price || m_isOpened) {
        Tint(m_lockedBack, m_enanledColor);
        Tint(m_lockIcon, glm::vec4(0.5f, 0.5f, 0.5f, 1));
    } else {
        Tint(m_lockedBack, m_disabledColor);
        Tint(m_lockIcon, glm::vec4(1));
    }
    if (!m_isOpened) {
        // A price of 0 shows neither number nor diamond, though the item still looks locked until
        // m_isOpened is set.
        if (m_txtPrice) m_txtPrice->text(m_price == 0 ? std::string() : std::to_string(m_price));
        SetActive(m_diamondIcon, m_price != 0);
        SetActive(m_priceObj, true);
        SetActive(m_lockIcon, true);
        SetActive(m_lockedBack, true);
        SetActive(m_unlockedBack, false);
    } else {
        SetActive(m_priceObj, false);
        SetActive(m_lockIcon, false);
        SetActive(m_lockedBack, false);
        SetActive(m_unlockedBack, true);
    }
    if (m_buttonFrame) m_buttonFrame->gameObject().SetActive(m_isButtonSelected);
    // Update turns only the selected item, so one that loses the selection is put back to its
    // starting pose instead of stopping at a chance angle.
    if (!m_isButtonSelected && m_itemRoot) m_itemRoot->transform().localRotation(glm::quat(1, 0, 0, 0));
}

namespace {

// A tap on a shop item: a locked one the diamonds cannot cover only points at the free
// diamonds; a locked one they cover is bought; then it is unlocked (again) and worn. The charge,
// the mask and the skin number land in one store transaction, so a kill leaves all or none.
void Buy(BuyJetPackButton& b, Category category) {
    WndShopMenu* shop = Shop();
    const int index = b.m_itemNum;
    // The same comparison as in UpdateButton, so the tint and the outcome of a tap agree. An owned
    // item passes whatever its price.
    if (Stats::Diamonds() < b.m_price && !b.m_isOpened) {
        b.Effect();
        return;
    }
    // Read once, so that the charge and the analytics event rest on the same answer.
    const bool buying = !b.m_isOpened;
    {
        engine::PlayerPrefs::Atomic together;
        if (buying) {
            Stats::Diamonds(Stats::Diamonds() - b.m_price);
            engine::Log::Info("BUY #" + std::to_string(index));
        }
        switch (category) {
            case Category::Jetpack:
                if (shop) shop->SetShopMask(index);
                Stats::JetpackSkin(index);
                break;
            case Category::Character:
                if (shop) shop->SetShopCharMask(index);
                Stats::CharSkin(index);
                break;
            case Category::Bike:
                if (shop) shop->SetShopBikeMask(index);
                Stats::BikeSkin(index);
                break;
        }
    }
    // Stands after the block on purpose: `together` has been destroyed by now, so the transaction
    // is closed before the store is saved.
    engine::PlayerPrefs::Save();
    // Choosing an item that is already owned sends no event.
    if (buying) {
        const char* type = category == Category::Jetpack     ? "rocket"
                           : category == Category::Character ? "skin"
                                                             : "bike";
        YaMetrica::SendEvent("skin_unlock", "type", std::string(type), "level", Stats::level(), "skin_num",
                             index);
    }
    // With no SkinChange present nothing is worn now, but the number is already stored in Stats.
    if (SkinChange* skin = SkinChange::Instance) {
        if (category == Category::Jetpack)
            skin->SetJetPack(index);
        else if (category == Category::Character)
            skin->SetCharSkin(index);
        else
            skin->SetBikeSkin(index);
    }
    // Comes last so that the window refreshes after the diamonds, mask and skin number have
    // changed. Buy itself leaves this button's own m_isOpened and m_isButtonSelected alone.
    if (shop) shop->UpdateData();
}

}  // namespace

void BuyJetPackButton::OnClickBuyJetPack() {
    Buy(*this, Category::Jetpack);
}

void BuyJetPackButton::OnClickBuyCharSkin() {
    Buy(*this, Category::Character);
}

void BuyJetPackButton::OnClickBuyBikeSkin() {
    Buy(*this, Category::Bike);
}

// Goes around Buy: no diamonds are spent and Stats is not touched here. The number is handed to
// the window's mask and to the avatar before the window refreshes.
void BuyJetPackButton::OnClickSetNewCharSkin() {
    WndShopNewSkins* window = UIProc::Instance ? UIProc::Instance->m_wndShopNewSkins.get() : nullptr;
    if (!m_isOpened) return;  // every new skin is unlocked; a locked one has no way to be had
    if (window) window->SetShopMask(m_itemNum);
    if (SkinChange::Instance) SkinChange::Instance->SetCharSkinNew(m_itemNum);
    if (window) window->UpdateData();
}

void BuyJetPackButton::Effect() {
    WndShopMenu* shop = Shop();
    if (!shop || !shop->m_bthFree) return;
    EffectProc* fx = EffectProc::GetProc(shop->m_bthFree.get());
    // Clearing first makes a repeated tap restart the pulse instead of piling up effects. Each
    // step begins at the scale where the previous one ends: 1.3 to 1.8, down to 1.0, and back to
    // 1.3.
    fx->ClearEffects();
    fx->Add<FxScale>(1.3f, 1.8f, 0.1f);
    fx->Add<FxScale>(1.8f, 1.0f, 0.1f);
    fx->Add<FxScale>(1.0f, 1.3f, 0.1f);
}
