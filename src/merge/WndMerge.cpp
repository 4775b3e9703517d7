#include "merge/WndMerge.h"

#include "fx/EffectProc.h"
#include "fx/FxMoveAnchoredTo.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "profile/Stats.h"
#include "world/CameraController.h"
#include "world/CameraScaler.h"

namespace Davizuz::Merge::UI {

namespace {
constexpr const char* kPartsBought = "parts_bought";
constexpr glm::vec3 kShownPos{0, 150, 0};
constexpr float kSlideTime = 0.25f;
}  // namespace

int WndMerge::PartsBougth() {
    return engine::PlayerPrefs::GetInt(kPartsBought, 0);
}

void WndMerge::PartsBougth(int value) {
    engine::PlayerPrefs::SetInt(kPartsBought, value);
}

void WndMerge::Awake() {
    _rectTransform = engine::RectTransform::Of(gameObject());
    const glm::vec2 p = _rectTransform->anchoredPosition();
    _hidePos = glm::vec3(p.x, p.y, 0);
    if (CameraScaler::isIPhoneXSeries()) {
        _hidePos.y += 70;
        _rectTransform->anchoredPosition(glm::vec2(_hidePos));
    }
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
    _fxProc->ClearEffects();
    if (now) {
        if (_rectTransform) _rectTransform->anchoredPosition(glm::vec2(anchored));
    } else {
        _fxProc->Add<FxMoveAnchoredTo>(anchored, kSlideTime, true);
    }
}

// The board and the buy buttons come with the merge workshop work.
void WndMerge::Show(bool now) {
    _state = true;
    MoveTo(kShownPos, now);
    if (CameraController::Instance)
        CameraController::Instance->SetMenuOffset(glm::vec3(0, -0.8f, 0), kSlideTime);
}

// The board and the buy buttons come with the merge workshop work.
void WndMerge::Hide(bool now) {
    _state = false;
    MoveTo(_hidePos, now);
    if (CameraController::Instance) CameraController::Instance->SetMenuOffset(glm::vec3(0), kSlideTime);
}

int WndMerge::GetActualPrice() const {
    if (m_prices.empty()) return m_maxPriceStep * (PartsBougth() + 1);
    const int n = PartsBougth();
    const int count = static_cast<int>(m_prices.size());
    if (n < count) return m_prices[static_cast<std::size_t>(n)];
    return m_prices.back() + m_maxPriceStep * (n - count + 1);
}

bool WndMerge::HaveEnoughtMoney(int& price) const {
    price = GetActualPrice();
    return Stats::Diamonds() >= price;
}

void WndMerge::OnTutorialEnd() {
    if (m_btnClose) m_btnClose->SetActive(true);
}

}  // namespace Davizuz::Merge::UI
