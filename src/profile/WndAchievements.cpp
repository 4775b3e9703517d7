/*
 * Lays out the ladder buttons, shows the two balances and animates a claimed prize. Init must run
 * before the first showing, as it records the top slot that later layouts measure from. Each
 * showing reloads buttons and counters, then orders the list. FlyFx splits a prize with
 * PrizeShares, sends out a clone per share and has a timer hand that share to FlyComplete. The two
 * running amounts serve the labels: they are loaded from Stats, and a flight does not write back
 * to it.
 */
#include "profile/WndAchievements.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "fx/Effect.h"
#include "fx/EffectProc.h"
#include "fx/FxMoveTo.h"
#include "fx/FxPlaySound.h"
#include "fx/FxScale.h"
#include "fx/FxScaleTo.h"
#include "fx/TimerCall.h"
#include "fx/Vibro.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "world/CameraScaler.h"

namespace {
constexpr int kFlyingPrizes = 6;

// The burst of a prize is presentation: it draws from a generator of its own, so opening the
// window and claiming never changes the levels the game generator builds next.
engine::Rng& BurstRandom() {
    // Being static, the generator carries its state from one burst to the next, so bursts differ
    // although the seed is fixed.
    static engine::Rng rng(0x61636869);
    return rng;
}

// Canvas units to UI world units (screen pixels): the burst radius is laid out on the canvas,
// so it looks the same on every screen.
float CanvasScale(const engine::GameObject& go) {
    auto* rt = engine::RectTransform::Find(go);
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.0f;
}
}  // namespace

void WndAchievements::Init() {
    if (m_isInit) return;
    m_isInit = true;
    for (BtnAchievements* b : m_btnAchievements)
        if (b) b->Init(this);
    if (m_coin) m_coin->SetActive(false);
    if (m_diamond) m_diamond->SetActive(false);
    // The counters pulse as each prize lands: their effect queues are made now, not then.
    for (engine::GameObject* root : {m_coinRoot.get(), m_diamondRoot.get()})
        if (root) EffectProc::GetProc(root);
    // Taken once, before any sorting: UpdateButtonsPos may move this button down the list, and
    // reading its position again later would shift the whole layout.
    if (!m_btnAchievements.empty() && m_btnAchievements.front())
        m_firstButtonPos = m_btnAchievements.front()->transform().localPosition();
}

void WndAchievements::onShowWnd() {
    // The buttons are refreshed before UpdateButtonsPos asks them for their state. UpdateData
    // replaces whatever the labels had counted up to with the balances in Stats.
    UpdateButtonData();
    UpdateData();
    UpdateButtonsPos();
    CleanCoins();
    if (m_scrollRect) m_scrollRect->verticalNormalizedPosition(1);
    // Both values are absolute, so repeated showings do not shrink or shift the window further.
    if (CameraScaler::isIPhoneXSeries()) {
        transform().localScale(glm::vec3(0.95f));
        transform().localPosition(glm::vec3(0, -15, 0));
    }
}

void WndAchievements::onHideWnd() {
    CleanCoins();
}

void WndAchievements::UpdateButtonData() {
    for (BtnAchievements* b : m_btnAchievements)
        if (b) b->UpdateButtonData();
}

void WndAchievements::UpdateData() {
    m_currentCoinsAmount = Stats::coins();
    m_currentDiamondAmount = Stats::Diamonds();
    if (m_txtCoins) m_txtCoins->text(std::to_string(m_currentCoinsAmount));
    if (m_txtDiamonds) m_txtDiamonds->text(std::to_string(m_currentDiamondAmount));
}

void WndAchievements::SetButtonPos(BtnAchievements* btn, float height) {
    if (!btn) return;
    const glm::vec3 p = btn->transform().localPosition();
    btn->transform().localPosition(glm::vec3(p.x, height, 0));
}

void WndAchievements::UpdateButtonsPos() {
    const float y0 = m_firstButtonPos.y;
    const float d = m_buttonDist;
    // Distance below the top slot, shared by all three passes, so each group continues where the
    // last one ended. With the first ladder kept and a distance of 250, the next buttons go to y0
    // - 250 and y0 - 500.
    float s = 0;
    std::size_t from = 0;
    // The first ladder keeps the top place unless it is finished.
    if (!m_btnAchievements.empty() && m_btnAchievements.front()) {
        BtnAchievements* first = m_btnAchievements.front();
        if (!first->IsMaxLevel(false) || first->IsUnlocked()) {
            SetButtonPos(first, y0);
            s = d;
            from = 1;
        }
    }
    auto pass = [&](std::size_t start, auto&& take) {
        for (std::size_t i = start; i < m_btnAchievements.size(); ++i) {
            BtnAchievements* b = m_btnAchievements[i];
            if (!b || !take(*b)) continue;
            SetButtonPos(b, y0 - s);
            s += d;
        }
    };
    pass(from, [](const BtnAchievements& b) { return b.IsUnlocked(); });
    pass(from, [](const BtnAchievements& b) { return !b.IsMaxLevel(false) && !b.IsUnlocked(); });
    pass(0, [](const BtnAchievements& b) { return b.IsMaxLevel(false); });

    if (engine::RectTransform* content = m_scrollContentBound.get()) {
        const float height = d * static_cast<float>(m_btnAchievements.size()) + m_sizeOffset;
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
    }
}

std::vector<int> WndAchievements::PrizeShares(int current, int prize) {
    std::vector<int> shares;
    // Truncation leaves the remainder to the last share: a prize of 20 gives a portion of 3 and
    // shares 3, 3, 3, 3, 3, 5. A prize of 4 gives five zeros and then 4.
    const int portion = static_cast<int>(static_cast<double>(prize) / kFlyingPrizes);
    int remaining = prize;
    for (int i = 1; i <= kFlyingPrizes; ++i) {
        const int upper = i < kFlyingPrizes ? current + remaining : current + prize;
        const int want = i < kFlyingPrizes ? portion : remaining;
        // The inner max keeps the upper bound from going below the lower one, which std::clamp
        // requires. A negative prize yields only zero shares.
        shares.push_back(std::clamp(want, 0, std::max(0, upper)));
        remaining -= portion;
    }
    return shares;
}

void WndAchievements::FlyFx(BtnAchievements::AchievementPrize prizeType, const glm::vec3& startPos,
                            int current, int prize) {
    const bool diamond = prizeType == BtnAchievements::AchievementPrize::diamond;
    engine::GameObject* original = diamond ? m_diamond.get() : m_coin.get();
    engine::Text* counter = diamond ? m_txtDiamonds.get() : m_txtCoins.get();
    const std::vector<int> shares = PrizeShares(current, prize);
    if (!original) {
        // Without a flying picture the counter still ends at the new balance.
        for (int share : shares) FlyComplete(share, prizeType);
        return;
    }
    // Without a counter label the prizes burst out and return to where they started.
    const glm::vec3 destination = counter ? counter->transform().position() : startPos;
    const float unit = CanvasScale(gameObject());
    engine::Ref<WndAchievements> self(this);
    for (int i = 1; i <= kFlyingPrizes; ++i) {
        const float radius = BurstRandom().Range(80.0f, 150.0f) * unit;
        const float jitter = BurstRandom().Range(-1.0f / 6.0f, 1.0f / 6.0f);
        // The clones sit a sixth of a turn (60 degrees) apart. The jitter is in radians, about 9.5
        // degrees either way, so neighbours stay at least 40 degrees apart and the ring never
        // bunches up.
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kFlyingPrizes + jitter;

        engine::GameObject* clone = scene().Instantiate(*original, &transform());
        if (!clone) continue;
        clone->transform().position(startPos);
        // Zero size keeps the clone unseen until its first scale effect sets a size.
        clone->transform().localScale(glm::vec3(0));
        clone->transform().localRotation(glm::quat(1, 0, 0, 0));
        // Init switched the template off, so its copy has to be switched on.
        clone->SetActive(true);
        m_spawnedCoins.emplace_back(clone);

        const float t1 = BurstRandom().Range(0.35f, 0.5f);
        const float t2 = BurstRandom().Range(0.01f, 0.2f);
        const float t3 = BurstRandom().Range(0.45f, 0.65f);
        EffectProc* fx = EffectProc::GetProc(clone);
        const glm::vec3 burst(startPos.x + radius * std::cos(angle), startPos.y + radius * std::sin(angle),
                              startPos.z);
        fx->Add<FxMoveTo>(burst, false, t1, true);
        fx->Add<FxScale>(1.0f, 0.8f, t1);
        fx->Add<Effect>(t2);
        fx->Add<FxPlaySound>("jewel_fly", 0.02f, true);
        fx->Add<FxMoveTo>(destination, false, t3, true);
        // The last two scales together take t3, as long as the flight to the counter. As t3 is at
        // least 0.45, this first part lasts at least 0.25 and cannot go negative.
        fx->Add<FxScale>(0.8f, 0.8f, t3 - 0.2f);
        fx->Add<FxScale>(0.8f, 0.0f, 0.2f);

        const int share = shares[static_cast<std::size_t>(i - 1)];
        TimerCall::RunLater(
            [self, share, prizeType] {
                // The window may be gone when the timer fires, so the reference is tested then,
                // not when the timer is set.
                if (self) self->FlyComplete(share, prizeType);
            },
            fx->TotalTimeToEnd() - t1 - t2 - t3);
    }
}

void WndAchievements::FlyComplete(int addPrize, BtnAchievements::AchievementPrize prizeType) {
    const bool diamond = prizeType == BtnAchievements::AchievementPrize::diamond;
    int& amount = diamond ? m_currentDiamondAmount : m_currentCoinsAmount;
    // The raw sum is kept and only the text is floored at zero, so later shares still add up
    // correctly.
    amount += addPrize;
    if (engine::Text* label = diamond ? m_txtDiamonds.get() : m_txtCoins.get())
        label->text(std::to_string(std::max(0, amount)));
    if (engine::GameObject* root = diamond ? m_diamondRoot.get() : m_coinRoot.get()) {
        EffectProc* fx = EffectProc::GetProc(root);
        // Prizes can land in quick succession; clearing first restarts the pulse instead of
        // queuing one behind another. The counter comes to rest at scale 0.9.
        fx->ClearEffects();
        fx->Add<FxScale>(glm::vec3(0.9f), glm::vec3(1.1f, 1.0f, 1.1f), 0.06f);
        fx->Add<FxScaleTo>(glm::vec3(0.9f), 0.06f);
    }
    Vibro::Light();
}

// Landed clones are not removed one by one; they stay in the list at zero size until the window is
// next shown or hidden. References already empty are skipped.
void WndAchievements::CleanCoins() {
    for (auto& c : m_spawnedCoins)
        if (engine::GameObject* go = c.get()) scene().Destroy(go);
    m_spawnedCoins.clear();
}

bool WndAchievements::IsHaveUnlocked() const {
    // This may stop at the first match because asking is read-only here, unlike in
    // IsHaveNewAchievement.
    return std::any_of(m_btnAchievements.begin(), m_btnAchievements.end(),
                       [](const BtnAchievements* b) { return b && b->IsUnlocked(); });
}

bool WndAchievements::IsHaveNewAchievement() {
    bool any = false;
    // Every ladder is asked, so each one's cache moves past what it reports now.
    for (BtnAchievements* b : m_btnAchievements)
        if (b && b->IsUnlockedNow(true)) any = true;
    return any;
}

bool WndAchievements::IsAchivEnable() {
    int enable = Stats::AchivEnable();
    if (enable < 0) {
        // A negative value means undecided. A player first asked about at level 2 gets 1 and keeps
        // it at higher levels; one first asked about at level 3 gets 0.
        enable = Stats::level() < 3 ? 1 : 0;
        Stats::AchivEnable(enable);
    }
    return enable == 1;
}
