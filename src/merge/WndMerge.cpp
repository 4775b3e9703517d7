/*
 * Slides the workshop panel in and out and sells parts to the board given in Init. The stored
 * count of parts bought sets the next price, and a stored key tells whether the free first part is
 * taken, which decides the buy button shown. UpdateButton compares price and diamonds and switches
 * the buy button between paying and a rewarded video; onClickBuy then follows that choice. Each
 * purchase asks the board for the part first, then records it and refreshes the buttons. The shown
 * flag is static, so all instances share it.
 */
#include "merge/WndMerge.h"

#include <algorithm>
#include <climits>
#include <string>

#include "fx/Effect.h"
#include "fx/EffectProc.h"
#include "fx/FxMoveAnchoredTo.h"
#include "fx/FxScale.h"
#include "merge/InventoryController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "ui/UIProc.h"
#include "world/CameraController.h"
#include "world/CameraScaler.h"

namespace Davizuz::Merge::UI {

namespace {
constexpr const char* kPartsBought = "parts_bought";
constexpr glm::vec3 kShownPos{0, 150, 0};
constexpr float kSlideTime = 0.25f;                // s
constexpr float kPopUp = 0.15f, kPopDown = 0.15f;  // s
// The parts counted for the price: a stored count outside this range (a corrupt or foreign
// store) would index outside the table or overflow the price.
constexpr int kMaxPartsCounted = 1000000;

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

int WndMerge::PartsBougth() {
    return Stats::GetParamInt(kPartsBought, 0);
}

void WndMerge::PartsBougth(int value) {
    Stats::SetParam(kPartsBought, value);
}

void WndMerge::Awake() {
    _rectTransform = engine::RectTransform::Of(gameObject());
    const glm::vec2 p = _rectTransform ? _rectTransform->anchoredPosition() : glm::vec2(0);
    // The position the panel starts with is its hiding place; on the iPhone X series that is 70
    // units higher.
    _hidePos = glm::vec3(p.x, p.y, 0);
    if (CameraScaler::isIPhoneXSeries()) {
        _hidePos.y += 70;
        if (_rectTransform) _rectTransform->anchoredPosition(glm::vec2(_hidePos));
    }
    // The flag is static and outlives a panel, so a new one must clear it.
    _state = false;
}

void WndMerge::OnDestroy() {
    _state = false;
}

void WndMerge::Init(InventoryController* inventoryController) {
    _invenotoryController = inventoryController;
}

void WndMerge::MoveTo(const glm::vec3& anchored, bool now) {
    if (!_fxProc) _fxProc = EffectProc::GetProc(&gameObject());
    // Whatever slide is still running is dropped first, or it would keep pulling the panel away
    // from the new target.
    _fxProc->ClearEffects();
    if (now) {
        if (_rectTransform) _rectTransform->anchoredPosition(glm::vec2(anchored));
    } else {
        _fxProc->Add<FxMoveAnchoredTo>(anchored, kSlideTime, true);
    }
}

void WndMerge::Show(bool now) {
    const bool was = _state;
    // Set before UpdateButton, which leaves the buy buttons alone while the flag is false.
    _state = true;
    MoveTo(kShownPos, now);
    if (InventoryController* board = _invenotoryController.get()) board->Show(kShownPos.y, now);
    UpdateButton();
    if (CameraController::Instance)
        CameraController::Instance->SetMenuOffset(glm::vec3(0, -0.8f, 0), kSlideTime);
    // Shown at once (straight after a hide, say), the buttons come without their pop.
    ShowTopButtons(true, !now);
    if (!was && engine::Trace::enabled())
        engine::TraceLine("window").Field("name", gameObject().name()).Field("visible", true).Write();
}

void WndMerge::Hide(bool now) {
    const bool was = _state;
    _state = false;
    MoveTo(_hidePos, now);
    if (InventoryController* board = _invenotoryController.get()) board->Hide(_hidePos.y * 1.5f, now);
    if (CameraController::Instance) CameraController::Instance->SetMenuOffset(glm::vec3(0), kSlideTime);
    ShowTopButtons(false);
    if (was && engine::Trace::enabled())
        engine::TraceLine("window").Field("name", gameObject().name()).Field("visible", false).Write();
}

void WndMerge::UpdateButton() {
    int price = 0;
    const bool enough = HaveEnoughtMoney(price);
    if (m_priceText) m_priceText->text(std::to_string(price));
    if (m_diamondsText) m_diamondsText->text(std::to_string(Stats::Diamonds()));
    if (m_buyButton) m_buyButton->interactable(enough);
    // Every refresh starts from the paying state, and ShowAdsPropose turns the offer on again only
    // if diamonds still fall short.
    _forAds = false;
    SetActive(m_adsGO.get(), false);
    SetActive(m_priceGO.get(), true);
    if (!enough) ShowAdsPropose();
    if (!_state) return;  // the buttons stay hidden with the panel
    const bool first = Stats::HasParam(kFirstTimeKey);
    if (m_buyButton) m_buyButton->gameObject().SetActive(first);
    if (m_buyButtonFree) m_buyButtonFree->gameObject().SetActive(!first);
}

void WndMerge::ShowAdsPropose() {
    int price = 0;
    if (!gameObject().activeInHierarchy() || HaveEnoughtMoney(price)) return;
    SetActive(m_adsGO.get(), true);
    SetActive(m_priceGO.get(), true);
    if (m_buyButton) m_buyButton->interactable(true);
    _forAds = true;
}

void WndMerge::Pop(engine::GameObject* go, float delay) {
    if (!go) return;
    // Starting from zero scale keeps the object unseen during the delay; it then grows past full
    // size to 1.2 and settles at 1.
    go->transform().localScale(glm::vec3(0));
    EffectProc* fx = EffectProc::GetProc(go);
    fx->ClearEffects();
    fx->Add<Effect>(delay);
    fx->Add<FxScale>(0.0f, 1.2f, kPopUp);
    fx->Add<FxScale>(1.2f, 1.0f, kPopDown);
}

void WndMerge::ShowTopButtons(bool enable, bool pop) {
    engine::GameObject* diamonds = m_buttonBuyDiamonds.get();
    engine::GameObject* buy = m_buyButton ? &m_buyButton->gameObject() : nullptr;
    engine::GameObject* free = m_buyButtonFree ? &m_buyButtonFree->gameObject() : nullptr;
    engine::GameObject* close = m_btnClose.get();
    if (!enable) {
        for (engine::GameObject* go : {diamonds, buy, free, close}) SetActive(go, false);
        return;
    }
    const bool first = Stats::HasParam(kFirstTimeKey);
    engine::GameObject* shown = first ? buy : free;
    SetActive(diamonds, true);
    SetActive(buy, first);
    SetActive(free, !first);
    // Before the first part is fitted the panel has no close button (the tutorial's end shows it).
    SetActive(close, first);
    for (auto [go, delay] : {std::pair{diamonds, 0.15f}, std::pair{shown, 0.25f}, std::pair{close, 0.35f}}) {
        if (!go || !go->activeSelf()) continue;
        if (pop) {
            Pop(go, delay);
        } else {
            // An earlier pop may have been cut off at any scale, even zero, so full size is
            // restored by hand.
            EffectProc::GetProc(go)->ClearEffects();
            go->transform().localScale(glm::vec3(1));
        }
    }
}

// With prices 10, 20, 30 and a step of 5, a count of 1 gives 20, a count of 3 gives 30 + 5 * 1 =
// 35 and a count of 4 gives 40. With no table the step alone counts: 5, 10, 15.
int WndMerge::GetActualPrice() const {
    const int n = std::clamp(PartsBougth(), 0, kMaxPartsCounted);
    const long long step = std::max(0, m_maxPriceStep);
    long long price;
    if (m_prices.empty()) {
        price = step * (n + 1);
    } else {
        const int count = static_cast<int>(m_prices.size());
        price = n < count ? m_prices[static_cast<std::size_t>(n)] : m_prices.back() + step * (n - count + 1);
    }
    // The sum is made in 64 bits, where it cannot overflow, and only then cut to the int range.
    return static_cast<int>(std::clamp<long long>(price, 0, INT_MAX));
}

bool WndMerge::HaveEnoughtMoney(int& price) const {
    price = GetActualPrice();
    return Stats::Diamonds() >= price;
}

void WndMerge::onClickBuy() {
    InventoryController* board = _invenotoryController.get();
    // A full board stops here, before a video is shown for a part that would have no cell.
    if (!board || !board->HaveSlotToBuy()) return;
    if (_forAds) {
        // The panel may be gone when the video ends, so the callback asks the Ref instead of using
        // a bare pointer.
        engine::Ref<WndMerge> self(this);
        ADs::ShowRewardedVideo([self](int) {
            if (WndMerge* w = self.get()) w->OnVideoReward();
        });
        return;
    }
    // Read before the count goes up, since the count sets the price.
    const int price = GetActualPrice();
    if (Stats::Diamonds() < price) return;
    {
        // The charge, the count and the board land together or not at all.
        engine::PlayerPrefs::Atomic together;
        // A refusal by the board leaves before anything is charged or counted.
        if (!board->BuyNewPart("buy")) return;
        Stats::Diamonds(Stats::Diamonds() - price);
        PartsBougth(PartsBougth() + 1);
    }
    if (UIProc::Instance) UIProc::Instance->UpdateData();
    UpdateButton();
}

void WndMerge::OnVideoReward() {
    InventoryController* board = _invenotoryController.get();
    if (!board) return;
    {
        engine::PlayerPrefs::Atomic together;
        if (!board->BuyNewPart("buy")) return;
        // No diamonds are taken, but the part still counts towards the next price.
        PartsBougth(PartsBougth() + 1);
    }
    UpdateButton();
}

void WndMerge::onClickBuyFree() {
    InventoryController* board = _invenotoryController.get();
    if (!board || Stats::HasParam(kFirstTimeKey) || !board->HaveSlotToBuy()) return;
    {
        engine::PlayerPrefs::Atomic together;
        if (!board->BuyNewPart("free")) return;
        PartsBougth(PartsBougth() + 1);
        // From here on the free part cannot be taken again, and UpdateButton below swaps the two
        // buttons.
        Stats::SetParam(kFirstTimeKey, 1);
    }
    board->SwitchTutorial();
    UpdateButton();
    // The free button gives way to the buy button, popped in like the rest.
    if (m_buyButton && _state) Pop(&m_buyButton->gameObject(), 0);
}

void WndMerge::OnTutorialEnd() {
    if (!_state) return;
    // A close button already on show is left alone, so it does not pop twice.
    if (engine::GameObject* close = m_btnClose.get(); close && !close->activeSelf()) {
        close->SetActive(true);
        Pop(close, 0);
    }
}

}  // namespace Davizuz::Merge::UI
