/*
 * Shows one level model of a part and plays its lift, bounce and slide. Awake loads the model list
 * before it selects level 0, because SelectLevel clamps to that list. Each animation clears the
 * part's running effects first, so the latest call replaces the one before.
 */
#include "merge/InventoryItem.h"

#include <algorithm>
#include <string>

#include "fx/Effect.h"
#include "fx/EffectProc.h"
#include "fx/FxMoveRelativeTo.h"
#include "fx/FxScale.h"
#include "fx/FxScaleTo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextMesh.h"

namespace Davizuz::Merge {

namespace {
constexpr float kLiftScale = 1.25f;
constexpr float kLiftTime = 0.25f;       // s
constexpr float kPulseUpTime = 0.1f;     // s
constexpr float kPulseDownTime = 0.15f;  // s
}  // namespace

void InventoryItem::Awake() {
    LoadLevels();
    SelectLevel(0, false);
    _effectProc = EffectProc::GetProc(&gameObject());
}

EffectProc* InventoryItem::Fx() {
    // Also fetched here, so an animation asked for before Awake has its effect runner.
    if (!_effectProc) _effectProc = EffectProc::GetProc(&gameObject());
    return _effectProc.get();
}

void InventoryItem::LoadLevels() {
    _levels.clear();
    if (engine::Transform* c = m_container ? &m_container->transform() : nullptr)
        for (int i = 0; i < c->childCount(); ++i) _levels.emplace_back(&c->GetChild(i)->gameObject());
}

void InventoryItem::SelectLevel(int level, bool) {
    const int count = static_cast<int>(_levels.size());
    // With 5 models a level of 7 becomes 4 and reads "5"; with no models the level is 0.
    _level = std::clamp(level, 0, std::max(0, count - 1));
    for (int i = 0; i < count; ++i)
        if (engine::GameObject* go = _levels[static_cast<std::size_t>(i)].get()) go->SetActive(i == _level);
    if (engine::TextMesh* t = m_txtLevel.get()) t->text(std::to_string(_level + 1));
}

bool InventoryItem::CanMerge(const InventoryItem& itemA, const InventoryItem& itemB) {
    // The limit is the first part's: at a limit of 4, two parts of level 3 merge into 4, two of
    // level 4 do not.
    return itemA.ID() == itemB.ID() && itemA.Level() == itemB.Level() && itemA.Level() < itemA.m_maxLevel;
}

void InventoryItem::SetDrag() {
    EffectProc* fx = Fx();
    fx->ClearEffects();
    // Starts from the present scale, so a part caught in mid-bounce does not jump.
    fx->Add<FxScale>(transform().localScale().x, kLiftScale, kLiftTime, true);
}

void InventoryItem::Pulse(float delay) {
    EffectProc* fx = Fx();
    fx->ClearEffects();
    if (delay > 0) fx->Add<Effect>(delay);
    fx->Add<FxScaleTo>(glm::vec3(kLiftScale), kPulseUpTime);
    fx->Add<FxScaleTo>(glm::vec3(1), kPulseDownTime);
}

void InventoryItem::MoveTo(engine::Transform& target, float duration) {
    EffectProc* fx = Fx();
    fx->ClearEffects();
    fx->Add<FxMoveRelativeTo>(target.position(), &target, duration, true);
    // Brings a lifted part back to scale 1 during the slide.
    fx->Add<FxScale>(transform().localScale().x, 1.0f, duration);
}

}  // namespace Davizuz::Merge
