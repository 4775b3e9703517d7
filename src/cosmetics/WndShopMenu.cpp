/*
 * Runs the diamond shop for three kinds of skin, each with its own row of buttons, catalogue in
 * AssetsContainer and unlock text in Stats. The masks are working copies: the GetShop methods
 * reload them from Stats, the SetShop methods reload, set one position and store, and UpdateData
 * passes them to the buttons without rereading. Opening the shop therefore goes through
 * RefreshWnd, which reloads first. Opening also narrows the camera to the previews and disables
 * the map, and hiding reverses this, so the two calls belong in pairs.
 */
#include "cosmetics/WndShopMenu.h"

#include <algorithm>
#include <string>

#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/SkinMask.h"
#include "fx/Effect.h"
#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "world/AssetsContainer.h"
#include "world/CameraController.h"
#include "world/CameraScaler.h"
#include "world/MapController.h"

namespace {

// The catalogue size picked by `of`, or 0 with no AssetsContainer, which makes a mask read with it
// empty.
std::size_t Count(std::size_t (*of)(const AssetsContainer&)) {
    return AssetsContainer::Instance ? of(*AssetsContainer::Instance) : 0;
}
std::size_t Jetpacks(const AssetsContainer& a) {
    return a.m_jetpackSkins.size();
}
std::size_t Characters(const AssetsContainer& a) {
    return a.m_charSkins.size();
}
std::size_t Bikes(const AssetsContainer& a) {
    return a.m_bikeSkins.size();
}

// Positions past the mask count as locked.
bool At(const std::vector<bool>& mask, std::size_t i) {
    return i < mask.size() && mask[i];
}

// Sets one position of a shop mask and stores it whole; the shop never forces item 0 and never
// shortens a longer stored text.
std::string Opened(std::vector<bool>& mask, int skinToOpen, const std::string& stored) {
    // An index outside the catalogue changes no flag, but the text is still returned for storing.
    if (skinToOpen >= 0 && skinToOpen < static_cast<int>(mask.size()))
        mask[static_cast<std::size_t>(skinToOpen)] = true;
    return SkinMask::Write(mask, false, stored);
}

int CountSet(const std::vector<bool>& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), true));
}

}  // namespace

// Item 0 of the jetpacks reads the key "jewels_rocket_1".
int WndShopMenu::Price(const char* keyPrefix, int i, int defaultPrice) {
    // A negative remote price would pay the player for buying.
    return std::max(0, Stats::GetRemoteInt(std::string(keyPrefix) + std::to_string(i + 1), defaultPrice));
}

int WndShopMenu::FreeDiamonds() {
    return std::max(0, Stats::GetRemoteInt(kFreeDiamondsKey, kFreeDiamondsDefault));
}

void WndShopMenu::onShowWnd() {
    if (CameraController::Instance) CameraController::Instance->SetCamOrtographic();
    // The shop covers the whole screen: the camera draws only the previews meanwhile.
    if (engine::Camera* cam =
            CameraController::Instance ? CameraController::Instance->m_camera.get() : nullptr) {
        // Recorded only once: a second show without a hide would otherwise take the preview-only
        // mask for the world's, and hiding would leave the world undrawn.
        if (!_worldMask) _worldMask = cam->cullingMask();
        cam->cullingMask(1u << BuyJetPackButton::kUiLayer);
    }
    if (MapController::Instance) MapController::Instance->DisableMap();
    RefreshWnd();
    engine::Button* tabs[] = {m_btnTab1.get(), m_btnTab2.get(), m_btnTab3.get()};
    for (int i = 0; i < 3; ++i) {
        if (!tabs[i]) continue;
        // The tabs pulse to 1.35 and back in tab order, held back by 0.6, 0.8 and 1.0; clearing
        // first drops effects left from an earlier opening.
        EffectProc* fx = EffectProc::GetProc(&tabs[i]->gameObject());
        fx->ClearEffects();
        fx->Add<Effect>(0.6f + 0.2f * static_cast<float>(i));
        fx->Add<FxScale>(1.0f, 1.35f, 0.1f);
        fx->Add<FxScale>(1.35f, 1.0f, 0.12f);
    }
    if (CameraScaler::isIPhoneXSeries()) {
        // Fixed values rather than a change to the current ones, so reopening does not shrink or
        // shift the window further.
        transform().localScale(glm::vec3(0.94f));
        transform().localPosition(glm::vec3(0, -15, 0));
    }
    // Reopens on the tab last chosen and applies its page and dimming.
    OnClickTab(_tab);
}

void WndShopMenu::onHideWnd() {
    if (CameraController::Instance) CameraController::Instance->SetCamPerspective();
    if (engine::Camera* cam =
            CameraController::Instance ? CameraController::Instance->m_camera.get() : nullptr)
        if (_worldMask) cam->cullingMask(*_worldMask);
    // Emptied so that the next showing records the camera's mask afresh; with nothing recorded,
    // hiding leaves the mask alone.
    _worldMask.reset();
    if (MapController::Instance) MapController::Instance->ResetMap();
}

void WndShopMenu::OnClickTab(int tab) {
    // A number out of range lands on the nearest tab: -1 gives 0, 5 gives 2.
    _tab = std::clamp(tab, 0, 2);
    for (std::size_t i = 0; i < m_tabPages.size(); ++i)
        if (m_tabPages[i]) m_tabPages[i]->SetActive(static_cast<int>(i) == _tab);
    engine::Button* tabs[] = {m_btnTab1.get(), m_btnTab2.get(), m_btnTab3.get()};
    // The chosen tab stands out at full colour, the others are dimmed.
    for (int i = 0; i < 3; ++i)
        if (tabs[i])
            if (auto* image = tabs[i]->GetComponent<engine::Image>())
                image->color(glm::vec4(glm::vec3(image->color()), i == _tab ? 1.0f : 0.5f));
}

void WndShopMenu::RefreshWnd() {
    GetShopJetpackMask();
    GetShopCharMask();
    GetShopBikeMask();
    // Needs the masks just read, and must precede the pulses, which compare the diamonds with the
    // price each button holds.
    UpdateData();
    if (m_txtFreeDiamonds) m_txtFreeDiamonds->text("+" + std::to_string(FreeDiamonds()));
    // Pulse the locked jetpacks the diamonds cover, one after another.
    float delay = 0;
    const std::size_t n = std::min(m_bntJetPacks.size(), m_shopMask.size());
    for (std::size_t i = 0; i < n; ++i) {
        BuyJetPackButton* b = m_bntJetPacks[i].JetPackButton;
        if (!b || At(m_shopMask, i) || Stats::Diamonds() < b->m_price) continue;
        EffectProc* fx = EffectProc::GetProc(&b->gameObject());
        fx->ClearEffects();
        fx->Add<Effect>(delay);
        fx->Add<FxScale>(1.0f, 1.2f, 0.1f);
        fx->Add<FxScale>(1.2f, 1.0f, 0.1f);
        // Grows only for buttons that pulse: if items 1 and 3 alone qualify, they get 0 and 0.1,
        // with no pause for the ones skipped.
        delay += 0.1f;
    }
}

void WndShopMenu::UpdateData() {
    const AssetsContainer* a = AssetsContainer::Instance;
    if (a) {
        // Buttons beyond the catalogue (or catalogue entries without a button) are left alone.
        const std::size_t jetpacks =
            std::min({m_bntJetPacks.size(), a->m_jetpackSkins.size(), m_shopMask.size()});
        for (std::size_t i = 0; i < jetpacks; ++i) {
            BuyJetPackButton* b = m_bntJetPacks[i].JetPackButton;
            if (!b) continue;
            const int n = static_cast<int>(i);
            // The index n is the catalogue position, the basis of the price key and the skin
            // number compared with the worn one.
            b->SetJetpackData(n, Price(kJetpackPriceKey, n, m_bntJetPacks[i].price), a->m_jetpackSkins[i],
                              m_shopMask[i], n == Stats::JetpackSkin());
            b->UpdateButton();
        }
        const std::size_t chars =
            std::min({m_bntCharSkins.size(), a->m_charSkins.size(), m_shopCharMask.size()});
        for (std::size_t i = 0; i < chars; ++i) {
            BuyJetPackButton* b = m_bntCharSkins[i].JetPackButton;
            if (!b) continue;
            const int n = static_cast<int>(i);
            b->SetCharData(n, Price(kCharPriceKey, n, m_bntCharSkins[i].price), a->m_charSkins[i],
                           m_shopCharMask[i], n == Stats::CharSkin());
            b->UpdateButton();
        }
        const std::size_t bikes =
            std::min({m_bntBikeSkins.size(), a->m_bikeSkins.size(), m_shopBikeMask.size()});
        for (std::size_t i = 0; i < bikes; ++i) {
            BuyJetPackButton* b = m_bntBikeSkins[i].JetPackButton;
            if (!b) continue;
            const int n = static_cast<int>(i);
            b->SetBikeData(n, Price(kBikePriceKey, n, m_bntBikeSkins[i].price), a->m_bikeSkins[i],
                           m_shopBikeMask[i], n == Stats::BikeSkin());
            b->UpdateButton();
        }
    }
    if (m_txtDiamonds) m_txtDiamonds->text(Localization::Format("X @", Stats::Diamonds()));
    if (UIProc::Instance && UIProc::Instance->m_mainMenu) UIProc::Instance->m_mainMenu->UpdateData(false);
}

void WndShopMenu::GetShopJetpackMask() {
    // Catalogue entries past the end of the text read as locked: "11" with four jetpacks gives two
    // owned and two locked.
    m_shopMask = SkinMask::Read(Stats::JetpackShopMask(), static_cast<int>(Count(Jetpacks)));
}
void WndShopMenu::GetShopCharMask() {
    m_shopCharMask = SkinMask::Read(Stats::CharShopMask(), static_cast<int>(Count(Characters)));
}
void WndShopMenu::GetShopBikeMask() {
    m_shopBikeMask = SkinMask::Read(Stats::BikeShopMask(), static_cast<int>(Count(Bikes)));
}

// Reloading first applies the unlock on top of what is stored now, not on an older copy: "100"
// with item 2 opened becomes "101".
void WndShopMenu::SetShopMask(int skinToOpen) {
    GetShopJetpackMask();
    Stats::JetpackShopMask(Opened(m_shopMask, skinToOpen, Stats::JetpackShopMask()));
}
void WndShopMenu::SetShopCharMask(int skinToOpen) {
    GetShopCharMask();
    Stats::CharShopMask(Opened(m_shopCharMask, skinToOpen, Stats::CharShopMask()));
}
void WndShopMenu::SetShopBikeMask(int skinToOpen) {
    GetShopBikeMask();
    Stats::BikeShopMask(Opened(m_shopBikeMask, skinToOpen, Stats::BikeShopMask()));
}

// Refreshes all three masks as a side effect. A price equal to the balance counts, so 50 diamonds
// and a locked item at 50 give true, and a free locked item gives true even at a balance of 0.
bool WndShopMenu::IsHaveUnlocked() {
    GetShopJetpackMask();
    GetShopCharMask();
    GetShopBikeMask();
    const int diamonds = Stats::Diamonds();
    struct Tab {
        const std::vector<JetPacks>& rows;
        const std::vector<bool>& mask;
        const char* key;
    } const tabs[] = {{m_bntJetPacks, m_shopMask, kJetpackPriceKey},
                      {m_bntCharSkins, m_shopCharMask, kCharPriceKey},
                      {m_bntBikeSkins, m_shopBikeMask, kBikePriceKey}};
    // The price the buttons charge, so the badge never promises what the shop refuses.
    for (const Tab& t : tabs) {
        // An item without a button row is not counted, nor is a row without a catalogue entry.
        const std::size_t n = std::min(t.rows.size(), t.mask.size());
        for (std::size_t i = 0; i < n; ++i)
            if (!t.mask[i] && Price(t.key, static_cast<int>(i), t.rows[i].price) <= diamonds) return true;
    }
    return false;
}

// Counts within the catalogue only: a stored "1101" with three jetpacks gives 2.
int WndShopMenu::JetpacksUnlockedAmount() {
    GetShopJetpackMask();
    return CountSet(m_shopMask);
}
int WndShopMenu::CharactersUnlockedAmount() {
    GetShopCharMask();
    return CountSet(m_shopCharMask);
}
int WndShopMenu::BikesUnlockedAmount() {
    GetShopBikeMask();
    return CountSet(m_shopBikeMask);
}

void WndShopMenu::onClickDiamondsRewarded() {
    engine::Ref<WndShopMenu> self(this);
    ADs::ShowRewardedVideo([self](int) {
        YaMetrica::SendEvent("video_ads_watch", "ad_type", std::string("rewarded"), "placement",
                             std::string("jewels"));
        // Credited before the window is checked, so the player gets the diamonds even if the shop
        // is gone by then. The amount is read when the reward arrives, not when the button is
        // tapped.
        Stats::Diamonds(Stats::Diamonds() + FreeDiamonds());
        if (!self) return;
        self->UpdateData();
        if (UIProc::Instance && UIProc::Instance->m_mainMenu) UIProc::Instance->m_mainMenu->UpdateData(false);
    });
    // Clears the selection so that the tapped button does not stay selected.
    if (UIProc::Instance && UIProc::Instance->m_eventSystem)
        UIProc::Instance->m_eventSystem->SetSelectedGameObject(nullptr);
}
