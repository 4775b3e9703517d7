#pragma once
#include <glm/glm.hpp>
#include <span>

class EffectProc;

// A scale "pop": up to baseScale * scale in the first 35 % of the time, back in the rest.
class EffectProcExtension {
public:
    static void Pulse(EffectProc* effectProc, const glm::vec3& baseScale, float scale, float duration);
    static void Pulse(std::span<EffectProc* const> effectProcs, const glm::vec3& baseScale, float scale,
                      float duration);
};
