/*
 * Shows a chest's prize as a hat model or as a burst of diamonds. ShowDiamond starts three things
 * on separate delays: DiamondShot fills m_spawnedDiamonds, DiamondsFly later sends those same gems
 * to the target, and the run display counts up. No step waits for another, so their delays have to
 * be tuned together. The diamond total is only read here, and ShowDiamond expects it to include
 * the reward already.
 */
#include "world/ChestController.h"

#include <algorithm>

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxMoveTo.h"
#include "fx/FxPlaySound.h"
#include "fx/FxScale.h"
#include "fx/FxScaleTo.h"
#include "fx/TimerCall.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "profile/Stats.h"
#include "ui/UIProc.h"
#include "world/AssetsContainer.h"
#include "world/GameUI.h"

namespace {
GameUI* RunDisplay() {
    return UIProc::Instance ? UIProc::Instance->m_gameUI.get() : nullptr;
}
}  // namespace

void ChestController::SetLabel(const std::string& text) {
    if (auto* go = m_txtDiamonds.get())
        if (auto* t = go->GetComponent<engine::TextMesh>()) t->text(text);
}

void ChestController::ShowHat(int hatNum) {
    AssetsContainer* assets = AssetsContainer::Instance;
    // The range is tested before the list is indexed. An unknown number logs an error and leaves
    // the previous hat in place, but the diamond and label are still cleared.
    const bool known = assets && hatNum >= 0 && hatNum < static_cast<int>(assets->m_hatSkins.size()) &&
                       assets->m_hatSkins[static_cast<std::size_t>(hatNum)].hatPrefab;
    if (known) {
        if (auto* old = m_hat.get()) scene().Destroy(old);
        engine::Transform* holder = m_hatRoot ? &m_hatRoot->transform() : &transform();
        engine::GameObject* hat =
            scene().Instantiate(*assets->m_hatSkins[static_cast<std::size_t>(hatNum)].hatPrefab, holder);
        if (hat) {
            hat->transform().localPosition(glm::vec3(0));
            hat->transform().localEulerAngles(glm::vec3(0));
        }
        m_hat = hat;
    } else {
        engine::Log::Error("MISSING HAT CONFIG");
    }
    if (auto* d = m_diamond.get()) d->SetActive(false);
    SetLabel("");
}

void ChestController::ShowDiamond(int diamonds, engine::GameObject* target, int addedDiamonds) {
    // With 120 diamonds in Stats and 20 of them added, the counter opens at 100 and later runs up
    // to 120.
    const int before = Stats::Diamonds() - addedDiamonds;
    if (GameUI* ui = RunDisplay()) ui->ShowDiamonds(true, before);
    if (auto* d = m_diamond.get()) d->SetActive(true);
    if (auto* h = m_hatRoot.get()) h->SetActive(false);
    SetLabel("+ " + std::to_string(addedDiamonds));
    // Nominally the burst runs from 0.5 s to 0.9 s, the flight starts at 1.85 s and the count at
    // 2.2 s, close to the first gem's arrival.
    StartCoroutine(DiamondShot(0.4f, diamonds, 0.5f));
    // The call runs 1.85 s later, so it looks the chest up again through a Ref and does nothing if
    // it is gone.
    engine::Ref<ChestController> self(this);
    engine::Ref<engine::GameObject> targetRef(target);
    TimerCall::RunLater(
        [self, targetRef, addedDiamonds] {
            if (auto* chest = self.get()) chest->DiamondsFly(targetRef.get(), addedDiamonds);
        },
        1.85f);
    if (GameUI* ui = RunDisplay()) ui->AddDiamonds(before, Stats::Diamonds(), 2.2f);
}

engine::Routine ChestController::DiamondShot(float time, int diamonds, float delay) {
    // The burst is a picture of the reward, not the reward: the amount is paid in the counter,
    // and at most kMaxBurstDiamonds gems fly, whatever the amount.
    diamonds = std::clamp(diamonds, 0, kMaxBurstDiamonds);
    // Slots start out null, so a gem that could not be cloned leaves a gap which DiamondsFly
    // skips. A count of zero leaves the list empty.
    m_spawnedDiamonds.assign(static_cast<std::size_t>(diamonds), nullptr);
    co_await engine::WaitForSeconds(delay);
    EffectProc* proc = EffectProc::GetProc(&gameObject());
    // Ten gems over 0.4 s come 0.04 s apart; the test avoids dividing by zero.
    const float interval = diamonds > 0 ? time / static_cast<float>(diamonds) : 0;
    for (int i = 0; i < diamonds; ++i) {
        engine::GameObject* spawn = m_spawnPoint.get();
        if (m_diamondMoved && spawn) {
            engine::GameObject* gem = scene().Instantiate(*m_diamondMoved, spawn->transform().position(),
                                                          glm::quat(1, 0, 0, 0), &spawn->transform());
            m_spawnedDiamonds[static_cast<std::size_t>(i)] = gem;
            if (auto* body = gem ? gem->GetComponent<engine::Rigidbody>() : nullptr) {
                const float x = engine::Random::Range(-2.5f, 2.5f);
                const float z = engine::Random::Range(-2.5f, 2.5f);
                body->velocity(glm::vec3(x, 10, z));
            }
        }
        proc->Add<FxPlaySound>("jewel_shot", 0.02f, false);
        co_await engine::WaitForSeconds(interval);
    }
}

void ChestController::DiamondsFly(engine::GameObject* target, int /*addedDiamonds*/) {
    if (m_spawnedDiamonds.empty()) return;  // a chest without diamonds has nothing to fly
    glm::vec3 destination = transform().position();
    if (engine::Camera* cam = engine::Camera::main(); cam && target) {
        const glm::vec3 p = target->transform().position();
        // The target's x and y are taken as screen coordinates, with 4 as the depth. The point is
        // worked out once, so gems do not follow a camera that moves during the flight.
        destination = cam->ScreenToWorldPoint(glm::vec3(p.x, p.y, 4));
    }
    glm::vec3 startScale(1);
    if (auto* first = m_spawnedDiamonds.front().get()) startScale = first->transform().localScale();
    for (std::size_t i = 0; i < m_spawnedDiamonds.size(); ++i) {
        engine::GameObject* gem = m_spawnedDiamonds[i].get();
        if (!gem) continue;
        // Physics lets go of it: the flight is an effect chain from here on. Switched off, not
        // destroyed, the gem keeps the shape of its template, and the clone pool takes it back.
        if (auto* body = gem->GetComponent<engine::Rigidbody>()) body->enabled(false);
        colliders_.clear();
        gem->GetComponents(colliders_);
        for (auto* c : colliders_) c->enabled(false);
        EffectProc* proc = EffectProc::GetProc(gem);
        // Gems leave one after another: the first at once, the eleventh after 0.5 s, the fiftieth
        // after 2.45 s.
        proc->Add<Effect>(static_cast<float>(i) * 0.05f);
        proc->Add<FxMoveTo>(destination, false, 0.4f, true);
        proc->Add<FxPlaySound>("jewel_fly", 0.02f, true);
        proc->Add<FxScale>(startScale, glm::vec3(0.25f), 0.4f);
        proc->Add<FxScaleTo>(glm::vec3(0), 0.01f);
        // Read after the whole chain is queued, so the delay covers this gem's wait as well as its
        // flight.
        scene().Destroy(gem, proc->TotalTimeToEnd());
    }
}
