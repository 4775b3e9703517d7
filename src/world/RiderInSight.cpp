/*
 * Works as a hide and restore cycle driven by a callback before each render. HideWhatIsInTheWay
 * first restores what the last call hid, then tests the targets of three level lists against the
 * sight line and records in hidden_ each part it switches off. Disabling the component removes the
 * callback and restores the rest.
 */
#include "world/RiderInSight.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "run/PlayerController.h"
#include "world/LevelController.h"

namespace {
// Whether the segment from a to b passes through the box (slab test).
bool Crosses(const glm::vec3& a, const glm::vec3& b, const engine::Bounds& box) {
    const glm::vec3 d = b - a;
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        const float lo = box.center[i] - box.extents[i], hi = box.center[i] + box.extents[i];
        // Nearly parallel to this pair of faces: dividing would blow up, so the start point alone
        // decides.
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo || a[i] > hi) return false;
            continue;
        }
        // Entry and exit as fractions of the segment: from 0 along 10, a slab from 4 to 6 gives
        // 0.4 and 0.6.
        float u = (lo - a[i]) / d[i], v = (hi - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

void RiderInSight::ShowAll() {
    for (auto& r : hidden_)
        if (r) r->enabled(true);
    hidden_.clear();
}

void RiderInSight::OnEnable() {
    engine::Renderer::AddBeforeRender(this, [this] { HideWhatIsInTheWay(); });
}

void RiderInSight::OnDisable() {
    engine::Renderer::RemoveBeforeRender(this);
    ShowAll();
}

void RiderInSight::HideWhatIsInTheWay() {
    // Comes before the early returns, so parts reappear even when the camera or player is gone.
    ShowAll();
    const engine::Camera* camera = engine::Camera::main();
    const PlayerController* player = PlayerController::Instance;
    const LevelController* level = LevelController::Instance;
    if (!camera || !player || !player->m_ragdollPelvis || !level) return;
    const glm::vec3 eye = camera->transform().position();
    const glm::vec3 rider = player->m_ragdollPelvis->position();
    const float length = glm::length(rider - eye);
    if (length <= m_clearance) return;
    // At a length of 10 and a clearance of 1, the line stops at 0.9 of the way.
    const glm::vec3 end = eye + (rider - eye) * ((length - m_clearance) / length);
    for (const auto* list : {&level->m_jumpersList, &level->m_bikeDriversList, &level->m_tramplinList})
        for (const auto& target : *list) {
            if (!target || !target->activeInHierarchy()) continue;
            target->GetComponentsInChildren(parts_);
            for (engine::MeshRenderer* part : parts_)
                if (part->enabled() && Crosses(eye, end, part->worldBounds())) {
                    part->enabled(false);
                    hidden_.emplace_back(part);
                }
        }
}
