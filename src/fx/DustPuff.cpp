/*
 * Sizes a dust puff purely from its age: the birth time is taken at start, and each frame computes
 * the scale afresh from it.
 */
#include "fx/DustPuff.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {
float Ease(float t) {
    return std::sin(std::clamp(t, 0.0f, 1.0f) * 0.5f * 3.1415927f);
}
}  // namespace

void DustPuff::Start() {
    born_ = engine::Time::time;
    transform().localScale(glm::vec3(m_startScale));
}

float DustPuff::Scale(float age) const {
    if (age < m_growTime)
        return m_startScale + (m_fullScale - m_startScale) * Ease(m_growTime > 0 ? age / m_growTime : 1.0f);
    const float t = m_shrinkTime > 0 ? (age - m_growTime) / m_shrinkTime : 1.0f;
    return m_fullScale * (1.0f - Ease(t));
}

void DustPuff::Update() {
    const glm::vec3 s(Scale(engine::Time::time - born_));
    if (transform().localScale() != s) transform().localScale(s);
}
