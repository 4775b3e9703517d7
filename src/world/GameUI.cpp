#include "world/GameUI.h"

#include <cmath>

#include "fx/Effect.h"
#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "fx/FxScore.h"
#include "fx/FxTurnActive.h"
#include "fx/SoundsMan.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/GameManager.h"

namespace {
engine::Animator* AnimatorOf(engine::GameObject* go) {
    return go ? go->GetComponentInChildren<engine::Animator>(true) : nullptr;
}
}  // namespace

std::string GameUI::DistanceText(float metres) {
    return std::to_string(static_cast<long long>(std::round(metres))) + " m";
}

void GameUI::Start() {
    m_finger1Anim = AnimatorOf(m_finger1.get());
    m_finger2Anim = AnimatorOf(m_finger2.get());
    m_prevRealTime = engine::Time::realtimeSinceStartup;
    ShowDiamonds(false, Stats::Diamonds());
    // The counters' digits first show in the middle of a flight: their glyph fields are read in
    // the menu's drawn frames, and take their place in the UI atlas when first drawn.
    for (engine::Text* text : {m_txtDistance.get(), m_txtDiamonds.get()})
        if (text) engine::Font::Prefetch(text->bold(), "0123456789 m");
}

void GameUI::ShowJumpText() {
    StartFxTxt(Data::s_firstJumpFactor == 1 ? m_fxPerfect.get() : m_fxGood.get());
}

void GameUI::StartFxGood() {
    StartFxTxt(m_fxGood.get());
}
void GameUI::StartFxPerfect() {
    StartFxTxt(m_fxPerfect.get());
}
void GameUI::StartFxFail() {
    StartFxTxt(m_fxFail.get());
}

void GameUI::StartFxTxt(engine::GameObject* go) {
    if (!go) return;
    auto* runner = go->GetComponent<EffectProc>();
    // Without a runner the label is not shown; with effects queued it is still showing.
    if (!runner || runner->HasEffects()) return;
    SoundsMan::Play(kJumpLabelSound);
    go->transform().localScale(glm::vec3(0));
    go->SetActive(true);
    // The label's own grow-in starts from its first frame: an animator keeps its time while
    // its object is switched off.
    if (auto* grow = go->GetComponent<engine::Animator>()) grow->Rebind();
    runner->Add<FxTurnActive>(false, kJumpLabelTime, false);
}

void GameUI::ShowButtonNext(int finger, bool isShow) {
    engine::GameObject* first = m_finger1.get();
    engine::GameObject* second = m_finger2.get();
    if (finger == 1) {
        if (first) first->SetActive(isShow);
        if (second) second->SetActive(false);
    } else if (finger == 2) {
        if (first) first->SetActive(false);
        if (second) second->SetActive(isShow);
    }
}

void GameUI::onClickNextTutorial(int finger) {
    engine::Time::timeScale = 1;
    ShowButtonNext(finger, false);
}

void GameUI::ShowFuelBar(bool isShow) {
    if (engine::GameObject* label = m_txtOutOfFuel.get()) label->SetActive(false);
    engine::GameObject* bar = m_fuelBar.get();
    if (!bar || bar->activeSelf() == isShow) return;
    bar->SetActive(isShow);
    if (!isShow) return;
    auto* runner = bar->GetComponent<EffectProc>();
    if (!runner) return;
    runner->ClearEffects();
    runner->Add<FxScale>(2.0f, 2.2f, 0.1f, false);
    runner->Add<FxScale>(2.2f, 1.9f, 0.12f, false);
    runner->Add<FxScale>(1.9f, 2.0f, 0.06f, false);
}

void GameUI::ShowDiamonds(bool isShow, int diamonds) {
    if (m_diamonds) m_diamonds->SetActive(isShow);
    if (engine::Text* label = m_txtDiamonds.get()) label->text(std::to_string(diamonds));
}

void GameUI::AddDiamonds(int prev, int target, float delay) {
    if (engine::Text* label = m_txtDiamonds.get()) {
        EffectProc* count = EffectProc::GetProc(&label->gameObject());
        count->ClearEffects();
        count->Add<Effect>(delay, false);
        count->Add<FxScore>(prev, target, "{0}", 1.0f);
    }
    if (m_diamonds) {
        EffectProc* panel = EffectProc::GetProc(m_diamonds.get());
        panel->Add<Effect>(delay, false);
        if (target - prev > 1) {
            for (int i = 0; i < (target - prev) / 2; ++i) {
                panel->Add<FxScale>(0.9f, 1.0f, 0.04f, false);
                panel->Add<FxScale>(1.0f, 0.9f, 0.04f, false);
            }
        }
        panel->Add<FxTurnActive>(false, 0.1f, false);
    }
}

void GameUI::Update() {
    // Tutorial fingers run on real time: the game clock is stopped while a hint is open.
    const float now = engine::Time::realtimeSinceStartup;
    const float elapsed = now - m_prevRealTime;
    engine::GameObject* first = m_finger1.get();
    engine::GameObject* second = m_finger2.get();
    if (first && first->activeSelf() && m_finger1Anim) m_finger1Anim->Step(elapsed);
    if (second && second->activeSelf() && m_finger2Anim) m_finger2Anim->Step(elapsed);
    m_prevRealTime = now;

    // Fuel left over the full tank; a run that has no tank yet reads as empty.
    if (GameManager* gm = GameManager::Instance) {
        const float fill =
            gm->m_jetFlyForwardTime > 0 ? gm->m_jetFlyForwardTimer / gm->m_jetFlyForwardTime : 0.0f;
        if (engine::Image* image = m_fuelBarImage.get()) image->fillAmount(fill);

        engine::GameObject* label = m_txtOutOfFuel.get();
        if (fill <= 0 && label && !label->activeSelf() && !Data::s_isGrounded) {
            label->SetActive(true);
            if (engine::GameObject* bar = m_fuelBar.get()) {
                if (auto* runner = bar->GetComponent<EffectProc>()) {
                    runner->ClearEffects();
                    runner->Add<FxScale>(2.0f, 1.8f, 0.15f, false);
                    runner->Add<FxScale>(1.8f, 2.0f, 0.18f, false);
                }
            }
        }
    }

    if (engine::Text* distance = m_txtDistance.get()) {
        if (Data::s_discanceInAir > 5 && Data::s_playerPosition.y > 9)
            distance->text(DistanceText(Data::s_discanceInAir));
        else
            distance->text("");
    }

    // The tank means nothing once the rider is down: bar and "OUT OF FUEL!" go at touchdown,
    // not only when the run is settled.
    if (Data::s_isGameOver || Data::s_isGrounded) ShowFuelBar(false);
}
