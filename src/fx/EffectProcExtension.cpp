/*
 * Builds a scale pop from two queued effects that run one after the other, for one runner or a
 * whole span of them.
 */
#include "fx/EffectProcExtension.h"

#include "fx/EffectProc.h"
#include "fx/FxScaleTo.h"
#include "platform/core/GameObject.h"

void EffectProcExtension::Pulse(EffectProc* effectProc, const glm::vec3& baseScale, float scale,
                                float duration) {
    if (!effectProc) return;
    // Dropping the old queue and resetting the scale keeps a pulse that interrupts another from
    // growing out of a half-scaled object.
    effectProc->ClearEffects();
    effectProc->transform().localScale(baseScale);
    effectProc->Add<FxScaleTo>(baseScale * scale, duration * 0.35f, false);
    effectProc->Add<FxScaleTo>(baseScale, duration * 0.65f, false);
}

void EffectProcExtension::Pulse(std::span<EffectProc* const> effectProcs, const glm::vec3& baseScale,
                                float scale, float duration) {
    for (EffectProc* p : effectProcs) Pulse(p, baseScale, scale, duration);
}
