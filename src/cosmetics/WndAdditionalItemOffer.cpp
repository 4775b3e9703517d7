/*
 * Offers one locked item in exchange for a rewarded video. CanUnlock does more than ask: it also
 * moves m_itemsType to a type with something locked. Showing the window then builds a preview of
 * that type's next item and starts the timer that holds back the next offer. The reward callback
 * unlocks the item and hides the window, and hiding resets the camera and map and calls the
 * restart.
 */
#include "cosmetics/WndAdditionalItemOffer.h"

#include <algorithm>
#include <string>

#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/SkinsMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/UIProc.h"
#include "world/CameraController.h"
#include "world/MapController.h"

namespace {
constexpr int kTypeCount = 3;

ItemType Next(ItemType t) {
    return static_cast<ItemType>((static_cast<int>(t) + 1) % kTypeCount);
}
}  // namespace

bool WndAdditionalItemOffer::CanUnlock() {
    if (SkinsMenu::HasLocked()) return false;
    if (Stats::level() < kFirstLevel) return false;
    if (Stats::GetTimer(m_timerName) > 0) return false;
    if (!ADs::HasRewardedVideo()) return false;
    // Kept last because it moves the rotation: a call stopped by an earlier condition leaves the
    // type as it was.
    return TryGetLockedItemType();
}

// Walks the types in a circle, starting after the current one. From type 0 it tests 1, 2 and 0; if
// none has a locked item, (1 + 3 - 1) % 3 gives 0 again, so a failed search does not shift the
// rotation.
bool WndAdditionalItemOffer::TryGetLockedItemType() {
    const ItemType first = Next(m_itemsType);
    m_itemsType = first;
    do {
        AdditionalOffer::ItemsProcessor* p = ItemsProcessor();
        if (p && p->HasLocked()) return true;
        m_itemsType = Next(m_itemsType);
    } while (m_itemsType != first);
    // Back on the first type tried, none locked: stay on the last type tested.
    m_itemsType = static_cast<ItemType>((static_cast<int>(first) + kTypeCount - 1) % kTypeCount);
    return false;
}

AdditionalOffer::ItemsProcessor* WndAdditionalItemOffer::ItemsProcessor() {
    // The processor is kept until the type changes, so the pointer handed out is good only until a
    // call made with a different type. The rotation offset goes on the root's parent because
    // Update keeps turning the root itself.
    if (!_itemsProcessor || _itemsProcessor->Type() != m_itemsType) {
        _itemsProcessor = AdditionalOffer::ItemsProcessor::GenerateProcessor(m_itemsType);
        if (_itemsProcessor && m_itemRoot)
            if (engine::Transform* parent = m_itemRoot->transform().parent())
                parent->localEulerAngles(_itemsProcessor->RotationOffset());
    }
    return _itemsProcessor.get();
}

void WndAdditionalItemOffer::Showd() {
    Show(true);
}

void WndAdditionalItemOffer::onShowWnd() {
    ++_showing;
    _unlocked = false;
    if (UIProc::Instance) UIProc::Instance->SetCanvasForStore(false);
    if (m_previewHolder) m_previewHolder->SetActive(true);
    ProcessOffer();
}

void WndAdditionalItemOffer::onHideWnd() {
    if (m_previewHolder) m_previewHolder->SetActive(false);
    if (CameraController::Instance) CameraController::Instance->SetCamPerspective();
    if (MapController::Instance) MapController::Instance->ResetMap();
    if (UIProc::Instance) UIProc::Instance->onClickRestart();
}

void WndAdditionalItemOffer::ProcessOffer() {
    if (m_item) scene().Destroy(m_item.get());
    m_item.reset();
    AdditionalOffer::ItemsProcessor* p = ItemsProcessor();
    const engine::Template* prefab = p ? p->GetNext() : nullptr;
    if (prefab && m_itemRoot) {
        engine::GameObject* clone = scene().Instantiate(*prefab, &m_itemRoot->transform());
        engine::Transform& t = clone->transform();
        t.localPosition(glm::vec3(0, -100, 0) + p->Offset());
        t.localScale(glm::vec3(85));
        t.localRotation(engine::Transform::Euler(glm::vec3(0, 180, 0)));
        BuyJetPackButton::NoShadows(*clone);
        m_item = clone;
    }
    if (m_bntUnlock) m_bntUnlock->SetActive(prefab != nullptr);
    if (prefab && engine::Trace::enabled())
        engine::Trace::Write("offer",
                             engine::Trace::Fields{{"type", p->TypeName()}, {"item", p->_selectedSkinIndex}});
    // The wait starts with the showing, whether or not the video is watched, and a negative remote
    // value counts as 0.
    Stats::SetTimer(m_timerName, std::max(0, Stats::GetRemoteInt(m_timerNameRemote, kTimerDefault)));
}

void WndAdditionalItemOffer::UnlockSkin() {
    // The reward may arrive after the window is gone, so the callback holds a Ref and tests it
    // before use.
    engine::Ref<WndAdditionalItemOffer> self(this);
    const unsigned showing = _showing;
    ADs::ShowRewardedVideo([self, showing](int) {
        // Once per showing: a reward that arrives twice unlocks the item once.
        if (!self || self->_showing != showing || self->_unlocked) return;
        self->_unlocked = true;
        YaMetrica::SendEvent("video_ads_watch", "ad_type", std::string("rewarded"), "placement",
                             std::string("skin2"));
        if (self->m_bntUnlock) self->m_bntUnlock->SetActive(false);
        if (AdditionalOffer::ItemsProcessor* p = self->ItemsProcessor()) p->UnlockCurrent();
        // Saved before Hide, which leads on to onClickRestart.
        engine::PlayerPrefs::Save();
        if (self->IsVisible()) self->Hide();  // closed meanwhile: the item is still earned
    });
}

void WndAdditionalItemOffer::Update() {
    // At 45 degrees per second a full turn takes 8 seconds, whatever the frame rate.
    if (m_itemRoot) m_itemRoot->transform().Rotate(glm::vec3(0, kTurnSpeed * engine::Time::deltaTime, 0));
}

void WndAdditionalItemOffer::OnDestroy() {
    if (m_previewHolder) scene().Destroy(m_previewHolder.get());
}
