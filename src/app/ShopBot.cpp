/*
 * Picks at most one button per call for the bot to press, and keeps the state needed to not repeat
 * itself. NextPress looks at the item offer first, then at the open shop through InShop, and last
 * at the menu's shop button, so a window in front decides before what lies behind it. A flag is
 * updated only when a button is really returned, so a button that is not reachable yet is tried
 * again on a later call. Levels and menu visits serve as the clock that limits how often the shop
 * is opened.
 */
#include "app/ShopBot.h"

#include "app/AutoPlayer.h"
#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

namespace {

bool Shows(const engine::Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

}  // namespace

// Needs a shop that exists. `tab` is written only when an item is found. A price equal to the
// diamonds still counts, and on a tie the earlier tab wins: with 60 diamonds and locked items at
// 80, 50 and 50 in tabs 0, 1 and 2, the result is the one in tab 1.
BuyJetPackButton* ShopBot::Cheapest(UIProc& hub, int& tab) {
    WndShopMenu* shop = hub.m_wndShop.get();
    const std::vector<JetPacks>* tabs[] = {&shop->m_bntJetPacks, &shop->m_bntCharSkins,
                                           &shop->m_bntBikeSkins};
    BuyJetPackButton* best = nullptr;
    const int diamonds = Stats::Diamonds();
    for (int t = 0; t < 3; ++t)
        for (const JetPacks& row : *tabs[t]) {
            BuyJetPackButton* b = row.JetPackButton;
            if (!b || b->m_isOpened || b->m_price > diamonds) continue;
            if (!best || b->m_price < best->m_price) {
                best = b;
                tab = t;
            }
        }
    return best;
}

engine::Button* ShopBot::InShop(UIProc& hub, double now) {
    WndShopMenu* shop = hub.m_wndShop.get();
    // First call of this opening; NextPress clears open_ once the shop no longer shows, which
    // makes the next opening start afresh.
    if (!open_) {
        open_ = true;
        openedAt_ = now;
        videoThisOpen_ = boughtThisOpen_ = didSomething_ = false;
    }
    // Waits for a button still popping in, but not for ever.
    auto press = [&](engine::Button* b) -> engine::Button* {
        if (AutoPlayer::IsReachable(b)) {
            didSomething_ = true;
            return b;
        }
        // The limit runs from the opening of the shop, not from the first try of this button:
        // opened at 10.0 with a limit of 3, it waits at 12.9 and gives up at 13.0.
        waiting_ = now - openedAt_ < m_maxWait;
        return nullptr;
    };
    // Free diamonds now and then, where a video pays at once.
    if (ADs::testMode && !videoThisOpen_ && Stats::level() - lastVideoLevel_ >= m_freeDiamondsEvery &&
        ADs::HasRewardedVideo() && shop->m_bthFree) {
        engine::Button* free = press(shop->m_bthFree->GetComponent<engine::Button>());
        if (free) {
            videoThisOpen_ = true;
            lastVideoLevel_ = Stats::level();
        }
        // Returned even when null, so buying does not start while the video is still due.
        return free;
    }
    if (boughtThisOpen_) return nullptr;
    int tab = 0;
    BuyJetPackButton* item = Cheapest(hub, tab);
    if (!item) return nullptr;
    // Changing the tab uses up this press. The next call searches again, finds the right tab open
    // and goes on to buy. The button array must keep the tab order used in Cheapest.
    if (shop->CurrentTab() != tab) {
        engine::Button* tabs[] = {shop->m_btnTab1.get(), shop->m_btnTab2.get(), shop->m_btnTab3.get()};
        return press(tabs[tab]);
    }
    // One purchase per opening: the tap buys and wears it, the shop's close follows.
    engine::Button* buy = press(item->m_button.get());
    if (buy) boughtThisOpen_ = true;
    return buy;
}

engine::Button* ShopBot::NextPress(UIProc& hub, bool menuOnTop, int menuVisit, double now) {
    waiting_ = false;
    // The item offer: its video, once per showing.
    WndAdditionalItemOffer* offer = hub.m_wndAdditionalItemOffer.get();
    if (Shows(offer)) {
        // Counts a showing once, on the first call that sees it. Both counters start at 0, so the
        // increment has to come before the comparison below, or the first offer would look as if
        // its video had been asked for.
        if (!offerShown_) {
            offerShown_ = true;
            ++offerShowing_;
        }
        if (ADs::testMode && offerAsked_ != offerShowing_ && offer->m_bntUnlock && ADs::HasRewardedVideo()) {
            auto* unlock = offer->m_bntUnlock->GetComponent<engine::Button>();
            if (AutoPlayer::IsReachable(unlock)) {
                offerAsked_ = offerShowing_;
                return unlock;
            }
            waiting_ = true;  // still popping in
        }
        return nullptr;
    }
    offerShown_ = false;

    WndShopMenu* shop = hub.m_wndShop.get();
    if (!shop) return nullptr;
    if (Shows(shop)) return InShop(hub, now);
    if (open_) {
        open_ = false;
        // The shop has closed without a single press, so it is not opened again until the level
        // changes.
        if (!didSomething_) fruitlessLevel_ = Stats::level();
    }
    WndMainMenu* menu = hub.m_mainMenu.get();
    if (!menuOnTop || !menu || !menu->m_btnShop || openVisit_ == menuVisit ||
        fruitlessLevel_ == Stats::level())
        return nullptr;
    const bool wantsVideo = ADs::testMode && Stats::level() - lastVideoLevel_ >= m_freeDiamondsEvery;
    // Whether a video is ready is not asked here, so an opening can turn out to have nothing to
    // do; fruitlessLevel_ then prevents a repeat at the same level.
    if (!wantsVideo && !shop->IsHaveUnlocked()) return nullptr;
    engine::Button* button = menu->m_btnShop->GetComponentInChildren<engine::Button>();
    if (!AutoPlayer::IsReachable(button)) return nullptr;
    openVisit_ = menuVisit;
    return button;
}
