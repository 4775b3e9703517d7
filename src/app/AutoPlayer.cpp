#include "app/AutoPlayer.h"

#include <array>
#include <cmath>

#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "cosmetics/WndSkinOffer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputButtons.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "profile/Stats.h"
#include "profile/WndAchievements.h"
#include "profile/WndOfflineMoney.h"
#include "run/Data.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndQuit.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"

namespace {

// The name the layouts give a window's close button.
constexpr std::string_view kClose = "Close";

double Now() {
    return engine::Time::unscaledTimeAsDouble;
}

engine::GameObject* ObjectOf(engine::Component* c) {
    return c ? &c->gameObject() : nullptr;
}

bool Shows(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}

bool Below(const engine::GameObject& go, const engine::GameObject* ancestor) {
    if (!ancestor) return false;
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == ancestor) return true;
    return false;
}

// The first active button under `window` (skipping those under `except`), or the one with
// `name` when a name is given.
engine::Button* ButtonOf(const engine::GameObject* window, std::string_view name = {},
                         const engine::GameObject* except = nullptr) {
    if (!Shows(window)) return nullptr;
    for (engine::Button* b : window->GetComponentsInChildren<engine::Button>()) {
        if (!name.empty() && b->gameObject().name() != name) continue;
        if (Below(b->gameObject(), except)) continue;
        return b;
    }
    return nullptr;
}

engine::Button* ButtonOn(const engine::GameObject* go) {
    return go ? go->GetComponentInChildren<engine::Button>() : nullptr;
}

// One screen the bot knows how to leave: the window's object and the press that leaves it.
struct Exit {
    engine::GameObject* window;
    engine::Button* button;
};

// The windows over the main menu, topmost first (the layouts draw them in this order), each
// with the button a player uses to get past it: the plain choice, never a video.
std::array<Exit, 13> Exits(UIProc& hub, bool resolveButtons) {
    auto exit = [resolveButtons](engine::GameObject* window, auto pick) {
        return Exit{window, resolveButtons && Shows(window) ? pick(window) : nullptr};
    };
    auto first = [](engine::GameObject* w) { return ButtonOf(w); };
    auto close = [](engine::GameObject* w) { return ButtonOf(w, kClose); };
    WndMainMenu* menu = hub.m_mainMenu.get();
    return {
        exit(ObjectOf(hub.m_wndQuit.get()), [](engine::GameObject* w) { return ButtonOf(w, "No"); }),
        exit(ObjectOf(hub.m_msg.get()), first),
        exit(hub.m_pauseMenu.get(), first),
        exit(menu ? ObjectOf(menu->m_settings.get()) : nullptr, close),
        exit(ObjectOf(hub.m_wndRateUS.get()), close),
        exit(ObjectOf(hub.m_offlineMoney.get()),
             [&hub](engine::GameObject*) { return hub.m_offlineMoney->m_btnMoney.get(); }),
        exit(ObjectOf(hub.m_wndAdditionalItemOffer.get()), close),
        exit(ObjectOf(hub.m_wndSkinOffer.get()), close),
        exit(ObjectOf(hub.m_wndGameWin.get()),
             [&hub](engine::GameObject* w) { return ButtonOf(w, {}, hub.m_wndGameWin->m_instagram.get()); }),
        exit(ObjectOf(hub.m_wndGameOver.get()),
             [&hub](engine::GameObject*) { return ButtonOn(hub.m_wndGameOver->m_btnMoney.get()); }),
        exit(ObjectOf(hub.m_wndAchievements.get()), close),
        exit(ObjectOf(hub.m_wndShopNewSkins.get()), close),
        exit(ObjectOf(hub.m_wndShop.get()), close),
    };
}

}  // namespace

bool AutoPlayer::IsReachable(const engine::Button* button) {
    if (!button || !button->AcceptsPointer()) return false;
    auto* rt = engine::RectTransform::Of(button->gameObject());
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    engine::EventSystem* events = engine::EventSystem::current();
    if (!canvas || !events) return false;
    // Popped in: its size on screen is about its laid-out size (a bounce is fine).
    const float scale = button->transform().lossyScale().x / canvas->transform().lossyScale().x;
    if (!(scale > 0.8f && scale < 1.25f)) return false;
    const engine::UiRect r = rt->screenRect();
    engine::GameObject* hit = events->RaycastObject(glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
    engine::Component* owner = nullptr;
    if (hit) engine::EventSystem::TargetOf(*hit, &owner);
    return owner == button;
}

glm::vec2 AutoPlayer::FreePoint() {
    engine::EventSystem* events = engine::EventSystem::current();
    const glm::vec2 size = engine::Input::screenSize();
    const glm::vec2 centre = size * 0.5f;
    if (!events) return centre;
    // From the centre outwards, on a grid of twelfths of the screen.
    for (int ring = 0; ring <= 6; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::abs(dx) != ring && std::abs(dy) != ring) continue;
                const glm::vec2 p = centre + glm::vec2(dx, dy) * size / 12.0f;
                if (p.x <= 0 || p.y <= 0 || p.x >= size.x || p.y >= size.y) continue;
                if (!events->RaycastObject(p)) return p;
            }
    return glm::vec2(-1);
}

void AutoPlayer::Tap(glm::vec2 screen) {
    engine::Input::PushPointer(true, screen);
    releasePending_ = true;
    releaseAt_ = screen;
    lastPress_ = Now();
}

void AutoPlayer::PressSpace() {
    engine::InputButtons::Push(engine::InputButton::Space, true);
    releasePending_ = releaseSpace_ = true;
    lastPress_ = Now();
}

bool AutoPlayer::TapButton(engine::Button* button) {
    if (!IsReachable(button)) return false;
    const engine::UiRect r = engine::RectTransform::Of(button->gameObject())->screenRect();
    Tap(glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
    return true;
}

int AutoPlayer::TopScreen() const {
    UIProc* hub = UIProc::Instance;
    if (!hub) return kNoScreen;
    if (Shows(ObjectOf(hub->m_wndLoading.get()))) return kLoading;
    const auto exits = Exits(*hub, false);
    for (std::size_t i = 0; i < exits.size(); ++i)
        if (Shows(exits[i].window)) return kFirstWindow + static_cast<int>(i);
    if (Shows(ObjectOf(hub->m_mainMenu.get()))) return kMainMenu;
    return kNoScreen;
}

bool AutoPlayer::CloseWindows() {
    UIProc* hub = UIProc::Instance;
    // Topmost first; a window whose button something else covers waits for the one above.
    for (const Exit& e : Exits(*hub, true))
        if (e.button && TapButton(e.button)) return true;
    return false;
}

bool AutoPlayer::BuyUpgrade() {
    WndMainMenu* menu = UIProc::Instance->m_mainMenu.get();
    GameManager* gm = GameManager::Instance;
    if (!menu || !gm || upgradesThisVisit_ >= m_maxUpgradesPerVisit) return false;
    struct Offer {
        engine::Button* button;
        engine::CanvasGroup* group;
        engine::GameObject* coin;
        int price;
    };
    const Offer offers[] = {
        {menu->m_buttonStart.get(), menu->m_groupStart.get(), menu->m_imgFirstJumpCoin.get(),
         gm->m_firstJumpDistancePrice},
        {menu->m_buttonJetPack.get(), menu->m_groupJetPack.get(), menu->m_imgForwardVelocityCoin.get(),
         gm->m_forwardVelocityPrice},
        {menu->m_buttonOffline.get(), menu->m_groupCash.get(), menu->m_imgCashCoin.get(), gm->m_cashPrice},
        {menu->m_buttonParachute.get(), menu->m_groupParachute.get(), menu->m_imgParachuteCoin.get(),
         gm->m_parachutePrice},
    };
    // Affordable: the coins cover the price and the button shows its coin, at full colour (a
    // faded button is out of reach or locked; a video marker would start a video).
    const int coins = Stats::coins();
    const Offer* best = nullptr;
    for (const Offer& o : offers) {
        if (!o.button || !o.coin || !o.coin->activeInHierarchy() || o.price > coins) continue;
        if (o.group && o.group->alpha() < 1) continue;
        if (!IsReachable(o.button)) continue;
        if (!best || o.price < best->price) best = &o;
    }
    if (!best || !TapButton(best->button)) return false;
    ++upgradesThisVisit_;
    return true;
}

bool AutoPlayer::OnMainMenu() {
    if (BuyUpgrade()) return true;
    if (engine::Button* hat = hats_.Due(); hat && TapButton(hat)) return hats_.Pressed(), true;
    // The workshop after the upgrades, unless a huge balance keeps the bot buying (then it rides).
    if (upgradesThisVisit_ < m_maxUpgradesPerVisit && workshop_.OnMainMenu(Now())) return true;
    const PlayerController* avatar = PlayerController::Instance;
    if (!avatar || !avatar->m_isWaiting || Data::s_isGameOver || Now() - screenSince_ < m_startDelay)
        return false;
    const glm::vec2 p = FreePoint();
    if (p.x < 0) return false;
    if (runsStarted_++ % 2 == 1)
        PressSpace();
    else
        Tap(p);
    return true;
}

void AutoPlayer::Update() {
    const double now = Now();
    if (releasePending_) {
        if (releaseSpace_)
            engine::InputButtons::Push(engine::InputButton::Space, false);
        else
            engine::Input::PushPointer(false, releaseAt_);
        releasePending_ = releaseSpace_ = false;
        return;
    }
    if (workshop_.Busy()) return;
    const int top = TopScreen();
    if (top != screen_) {
        screen_ = top;
        screenSince_ = now;
        nextLook_ = 0;
        if (top == kMainMenu) {
            upgradesThisVisit_ = 0;
            ++menuVisits_;
            hats_.NewVisit();
            workshop_.NewVisit();
        }
    }
    if (top == kNoScreen || top == kLoading) return;
    if (now - screenSince_ < m_lookDelay || now - lastPress_ < m_pressInterval || now < nextLook_) return;
    // Looking costs a hit test of the whole UI; between presses a few looks a second do.
    nextLook_ = now + m_pressInterval * 0.5;
    // A look only reads the screen (its taps reach the game in a later frame), so its hit tests
    // share one UI tree.
    const engine::EventSystem::SameScreen oneLook;
    if (TapButton(achievements_.NextPress(*UIProc::Instance, top == kMainMenu, menuVisits_))) return;
    if (TapButton(shop_.NextPress(*UIProc::Instance, top == kMainMenu, menuVisits_, now)) || shop_.Waiting())
        return;
    if (CloseWindows()) return;
    if (top == kMainMenu) OnMainMenu();
}
