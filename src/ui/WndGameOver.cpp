/*
 * Plays the end-of-run window and pays the run's coins. Show resets the window, fills in the
 * texts, queues the timed effects of each label, picture and button, and works out the payout that
 * the two click handlers read later. Both handlers share the paid flag, so one showing pays once,
 * and a video callback must also match the number of the showing it was asked for in. The plain
 * payout leads to the skin offer, the additional offer or the menu, in that order of preference;
 * the video payout restarts directly.
 */
#include "ui/WndGameOver.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndSkinOffer.h"
#include "fx/EffectProc.h"
#include "fx/FxFunc.h"
#include "fx/FxOpacity.h"
#include "fx/FxPlaySound.h"
#include "fx/FxScale.h"
#include "fx/FxScaleLoop.h"
#include "fx/FxScore.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "profile/WndAchievements.h"
#include "run/Game.h"
#include "run/PlayerController.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

namespace {
// Preference counter that goes up by one at each showing and back to 0 when the multiplied coins
// are paid.
constexpr const char* kSkipped = "x2_skipped";

// Drops the effects still queued on the object, so that a new showing does not play on top of what
// an earlier one left behind.
EffectProc* Cleared(engine::GameObject* go) {
    EffectProc* fx = EffectProc::GetProc(go);
    if (fx) fx->ClearEffects();
    return fx;
}
}  // namespace

// Distances below 6 count as 5, so runs of 0 to 5 metres pay 10 coins and a run of 6 pays 12.
int WndGameOver::CoinsFor(int distance) {
    return (distance < 6 ? 5 : distance) * 2;
}

void WndGameOver::Init(WndAdditionalItemOffer* additionalOffer) {
    _additionalOffer = additionalOffer;
}

// Cuts before printing, because printf alone would round: 59.47 with one decimal becomes 594.7, is
// cut to 594 and reads 59.4m, not 59.5m. The scale is 10 for any positive `decimals`, so only 0
// and 1 give a matching cut.
std::string WndGameOver::DistanceText(float metres, int decimals) {
    const double scale = decimals > 0 ? 10.0 : 1.0;
    const double cut = std::trunc(static_cast<double>(metres) * scale) / scale;
    char buf[48];
    // Adding 0.0 turns a negative zero into a plain one; otherwise -0.4 cut to whole metres would
    // print as "-0m".
    std::snprintf(buf, sizeof buf, "%.*fm", decimals, cut + 0.0);
    return buf;
}

// Expects the text to be set already and the scale to be 0, as Show leaves it. The label is made
// transparent at once, waits 0.6 s, then fades in and grows past its size; each scale step starts
// where the one before ended, so nothing jumps.
void WndGameOver::PopLabel() {
    if (!m_newRecord) return;
    m_newRecord->gameObject().SetActive(true);
    EffectProc* fx = Cleared(&m_newRecord->gameObject());
    fx->Add<FxOpacity>(0.0f, 0.0f, 0.0f);
    fx->Add<Effect>(0.6f);
    fx->Add<FxOpacity>(0.0f, 1.0f, 0.1f, true);
    fx->Add<FxScale>(0.0f, 1.3f, 0.36f);
    fx->Add<FxScale>(1.3f, 0.95f, 0.2f);
    fx->Add<FxScaleLoop>(0.95f, 1.0f, 1.0f);
}

void WndGameOver::Show(int distance, bool record) {
    Window::Show(true);
    // A new number for each showing makes a video callback from an earlier one recognisable, since
    // that callback carries the old number.
    ++_showing;
    _paid = false;
    if (m_txtScores) m_txtScores->text("");
    if (m_newRecord) {
        // Neither label branch below may apply this time, so the label of an earlier showing has
        // to be put away here.
        m_newRecord->transform().localScale(glm::vec3(0));
        m_newRecord->gameObject().SetActive(false);
    }
    if (m_cup) m_cup->SetActive(false);
    if (m_txtReason) {
        const PlayerController* p = PlayerController::Instance;
        // The stored reason counts only while the player is marked as crashed; otherwise the text
        // is set to empty, which also removes the reason of an earlier run.
        const auto why = p && p->m_isCrashed ? p->m_crashReason : PlayerController::CrashReason::None;
        m_txtReason->text(why == PlayerController::CrashReason::TooEarly ? Localization::Tr(kTooEarly)
                          : why == PlayerController::CrashReason::MissedTheRamp
                              ? Localization::Tr(kMissedTheRamp)
                              : std::string());
    }

    // Every distance on the window is truncated to whole metres, like the distance flown (the
    // best used to be rounded, which could read one more than a new best beside it). A new best
    // in the same whole metre as the old one reads with one decimal, so it shows why it is new.
    const float best = Stats::MaxFlyDistance();
    const Game* game = Game::Instance;
    // Example: a run of 59.4 m arrives here as 59, the previous best was 59.1 and the best is now
    // 59.4. All cut to 59, so both labels end up reading "59.4m." instead of a plain "59m.".
    const bool sameMetre = record && game &&
                           std::trunc(game->lastRunDistance) == static_cast<float>(distance) &&
                           std::trunc(game->lastRunPreviousBest) == std::trunc(best);
    const std::string tenths = sameMetre ? DistanceText(game->lastRunDistance, 1) + "." : std::string();
    if (m_txtScores) {
        EffectProc* fx = EffectProc::GetProc(&m_txtScores->gameObject());
        fx->Add<Effect>(1.8f);
        fx->Add<FxScore>(0, distance, "{0}m.", 0.3f);
        if (sameMetre) {
            // The effect runs after Show has returned, so it takes its own copy of the text and a
            // weak reference that reads empty if the label is gone by then.
            engine::Ref<engine::Text> label = m_txtScores;
            // The count runs alongside what follows it: the tenths replace it once it is done.
            fx->Add<FxFunc>(
                [label, tenths] {
                    if (label) label->text(tenths);
                },
                0.35f);
        }
    }
    if (m_txtBest) m_txtBest->text(sameMetre ? DistanceText(best, 1) + "." : DistanceText(best, 0) + ".");

    UIProc* hub = UIProc::Instance;
    WndAchievements* achievements = hub ? hub->m_wndAchievements.get() : nullptr;
    // A new achievement wins over a new record: when a run brings both, the one shared label reads
    // "TASK COMPLETED".
    if (achievements && achievements->IsHaveNewAchievement()) {
        if (m_newRecord) m_newRecord->text(Localization::Tr("TASK COMPLETED"));
        if (m_cup) {
            m_cup->SetActive(true);
            m_cup->transform().localScale(glm::vec3(0));
            EffectProc* fx = Cleared(m_cup.get());
            fx->Add<Effect>(1.5f);
            fx->Add<FxScale>(0.0f, 1.0f, 0.2f, true);
            fx->Add<FxScaleLoop>(1.0f, 0.6f, 3.0f);
        }
        PopLabel();
    } else if (record) {
        if (m_newRecord) m_newRecord->text(Localization::Tr("NEW BEST"));
        PopLabel();
    }

    if (m_polaroid) {
        EffectProc* fx = Cleared(m_polaroid.get());
        fx->Add<FxOpacity>(0.0f, 0.0f, 0.0f);
        fx->Add<Effect>(0.5f);
        fx->Add<FxOpacity>(0.0f, 1.0f, 0.3f, true);
        fx->Add<FxScale>(3.0f, 0.95f, 0.3f);
        fx->Add<FxScale>(0.95f, 1.0f, 0.06f);
    }
    if (m_polaroidBG) {
        EffectProc* fx = Cleared(m_polaroidBG.get());
        fx->Add<FxOpacity>(0.0f, 0.0f, 0.0f);
        fx->Add<Effect>(0.7f);
        fx->Add<FxOpacity>(0.0f, 1.0f, 0.3f);
    }

    if (m_btnMoneyX2) {
        // Scale 0 keeps the button out of sight during its delay. The video button comes in after
        // 1.0 s and the plain one after 1.4 s, so the multiplied offer is seen first.
        m_btnMoneyX2->transform().localScale(glm::vec3(0));
        EffectProc* fx = Cleared(m_btnMoneyX2.get());
        fx->Add<Effect>(1.0f);
        fx->Add<FxPlaySound>("4pok", 0.1f, true);
        fx->Add<FxScale>(4.0f, 0.95f, 0.18f);
        fx->Add<FxScaleLoop>(0.95f, 1.04f, 4.0f);
    }
    if (m_btnMoney) {
        m_btnMoney->transform().localScale(glm::vec3(0));
        EffectProc* fx = Cleared(m_btnMoney.get());
        fx->Add<Effect>(1.4f);
        fx->Add<FxPlaySound>("4pok", 0.1f, true);
        fx->Add<FxScale>(4.0f, 0.95f, 0.18f);
        fx->Add<FxScale>(0.95f, 1.0f, 0.06f);
    }

    // Once the counter is above 5, the video pays three times the coins instead of twice, until a
    // paid video sets the counter back to 0.
    m_moneyFactor = Stats::ParamIncInt(kSkipped, 1) > 5 ? 3 : 2;

    // Kept in a member because the click handlers pay from it: 54 metres give 108 coins, shown as
    // 216 or 324 on the video button.
    m_coins = CoinsFor(distance);
    if (m_txtCoins) m_txtCoins->text(std::to_string(m_coins));
    if (m_txtCoinsX2) m_txtCoinsX2->text(std::to_string(m_coins * m_moneyFactor));
    if (m_txtX) m_txtX->text("X" + std::to_string(m_moneyFactor));

    // Availability is read once per showing; a video that becomes ready later does not enable the
    // button.
    if (m_btnMoneyX2)
        if (auto* b = m_btnMoneyX2->GetComponentInChildren<engine::Button>(true))
            b->interactable(ADs::HasRewardedVideo());
}

// The flag is set before the coins are added, so a second click, or a video callback that arrives
// afterwards, adds nothing.
void WndGameOver::onClickCoinsGet() {
    if (_paid) return;
    _paid = true;
    // The coins paid and what the next run starts with land together, in one commit.
    engine::PlayerPrefs::Atomic together;
    Stats::coins(Stats::coins() + m_coins);
    UIProc* hub = UIProc::Instance;
    // At most one offer opens, and the skin offer is asked first. In both offer cases this window
    // hides and the restart is not called from here.
    if (WndSkinOffer::CanUnlock() && hub && hub->m_wndSkinOffer) {
        hub->m_wndSkinOffer->Show(true);
        Hide();
    } else if (_additionalOffer && _additionalOffer->CanUnlock()) {
        _additionalOffer->Show(true);
        Hide();
    } else if (hub) {
        hub->onClickRestart();
        hub->ShowRateUS(false);
        if (hub->m_mainMenu) hub->m_mainMenu->Show(true);
    }
}

// The flag is left alone until the callback runs, so a player whose video brings no reward can
// still take the plain coins.
void WndGameOver::onClickCoinsGetX2() {
    if (_paid) return;
    engine::Ref<WndGameOver> self(this);
    const unsigned showing = _showing;
    ADs::ShowRewardedVideo([self, showing](int) {
        // Only for the run on screen when the video was asked for, and only once.
        if (!self || self->_paid || self->_showing != showing) return;
        self->_paid = true;
        YaMetrica::SendEvent("video_ads_watch", "ad_type", std::string("rewarded"), "placement",
                             std::string("x2_gameover"));
        {
            // The multiplied coins and the end of the skip run land together.
            engine::PlayerPrefs::Atomic together;
            Stats::coins(Stats::coins() + self->m_coins * self->m_moneyFactor);
            Stats::SetParam(kSkipped, 0);
        }
        // The inner block has ended the atomic scope by now, so the save comes after both values
        // are set and before the restart.
        engine::PlayerPrefs::Save();
        if (UIProc::Instance) UIProc::Instance->onClickRestart();
    });
}
