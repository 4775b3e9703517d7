#pragma once
#include <memory>

#include "cosmetics/ItemType.h"
#include "cosmetics/ItemsProcessor.h"
#include "platform/core/Ref.h"
#include "ui/Window.h"

// The item offer after a run, from level 6 on and once per timer period: one locked jetpack,
// character or bike turning slowly, unlocked and worn for a rewarded video. The type rotates from
// one offer to the next; which item comes, and how often, is the unlock processors' choice.
class WndAdditionalItemOffer : public Window {
public:
    static constexpr const char* m_timerName = "additional_item_offer";
    static constexpr const char* m_timerNameRemote = "XXXX";
    static constexpr int kTimerDefault = 300;  // seconds between two offers
    static constexpr int kFirstLevel = 6;
    static constexpr float kTurnSpeed = 45;  // degrees per second

    engine::Ref<engine::GameObject> m_item;
    engine::Ref<engine::GameObject> m_itemRoot;
    engine::Ref<engine::GameObject> m_bntUnlock;
    // The object in front of the preview rectangle that carries m_itemRoot's parent; shown with
    // the window.
    engine::Ref<engine::GameObject> m_previewHolder;
    ItemType m_itemsType = ItemType::Jetpack;

    bool CanUnlock();
    bool TryGetLockedItemType();
    AdditionalOffer::ItemsProcessor* ItemsProcessor();
    void onShowWnd() override;
    void onHideWnd() override;
    void ProcessOffer();
    void UnlockSkin();
    void Showd();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AdditionalOffer::ItemsProcessor> _itemsProcessor;
    unsigned _showing = 0;   // counts the showings; a reward belongs to the one it was asked in
    bool _unlocked = false;  // this showing's item has been unlocked
};
