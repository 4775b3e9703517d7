/*
 * Moves the camera rig in fixed steps and adjusts the camera itself in LateUpdate. The rig reads
 * the avatar's position and flags from Data, and the animation state and velocity from
 * PlayerController. `timer` and `m_isPlay` carry the start blend and the game-over move through a
 * run; ResetCam rearms both for the next.
 */
#include "world/CameraController.h"

#include <algorithm>
#include <cmath>

#include "fx/EffectProc.h"
#include "fx/FxMoveTo.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "run/Data.h"
#include "run/PlayerController.h"
#include "ui/UIProc.h"

namespace {
constexpr const char* kStartRideState = "StartBike";
constexpr const char* kGameOverMove = "1";
}  // namespace

void CameraController::Awake() {
    Instance = this;
    // Fetched once here; SetMenuOffset does nothing while this reference is empty.
    _offsetFx = EffectProc::GetProc(m_menuOffset.get());
}

void CameraController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraController::Start() {
    timer = 0;
    _cameraOffset = _cameraStartOffset;
}

float CameraController::FarClipForHeight(float height) const {
    const float span = m_camRendFinishHeight - m_camRendStartHeight;
    // A zero or inverted band acts as a step at the start height instead of dividing by zero.
    const float k = span > 0 ? std::clamp((height - m_camRendStartHeight) / span, 0.0f, 1.0f)
                             : (height >= m_camRendStartHeight ? 1.0f : 0.0f);
    // With the default fields, height 100 is halfway through the 50 to 150 band: 200 + 350 * 0.5 =
    // 375.
    const float lo = static_cast<float>(m_camRendMinDistance);
    const float hi = static_cast<float>(m_camRendMaxDistance);
    return lo + (hi - lo) * k;
}

float CameraController::WindAngle(const glm::vec3& velocity) {
    const float len = glm::length(velocity);
    // Written as a negation so that a NaN length also returns 90.
    if (!(len > 0)) return 90;
    // Rounding could push the ratio just past 1, where acos gives NaN. A 45 degree climb gives 45
    // + 90 = 135, a straight fall 270.
    const float c = std::clamp(velocity.y / len, -1.0f, 1.0f);
    return glm::degrees(std::acos(c)) + 90;
}

void CameraController::FixedUpdate() {
    PlayerController* player = PlayerController::Instance;

    // Start blend: the first m_changeTime seconds of the start-ride animation.
    if (player && player->m_animatorState == kStartRideState && timer < m_changeTime) {
        // The timer test above fails when m_changeTime is 0, so this never divides by zero.
        const float k = std::clamp(timer / m_changeTime, 0.0f, 1.0f);
        _cameraOffset = _cameraStartOffset + (_cameraDefaultOffset - _cameraStartOffset) * k;
        timer += engine::Time::deltaTime;
    }

    // Follow: halfway to the target each step, plus the offset.
    engine::Transform& rig = transform();
    const glm::vec3 p = rig.position();
    const float h = std::clamp(Data::s_playerPosition.y, kMinFollowHeight, kMaxFollowHeight);
    // The offset is added on every step while the rig closes half the gap, so at rest it settles
    // at the target plus twice the offset: height 10 with offset 3 ends at 16, as 3 + (16 - 3) =
    // 16. Changing the 0.5 therefore moves the resting place as well as the speed. The x position
    // comes from the offset alone.
    rig.position(glm::vec3(_cameraOffset.x, _cameraOffset.y + (p.y + (h - p.y) * 0.5f),
                           _cameraOffset.z + (p.z + (Data::s_playerPosition.z - p.z) * 0.5f)));

    // Wind along the flight.
    if (engine::GameObject* wind = m_windFx.get()) {
        // Without a player the velocity counts as zero, which turns the wind off below.
        const glm::vec3 u = player ? player->m_moveVelocity : glm::vec3(0);
        if (glm::length(u) < kMinWindSpeed || Data::s_isGrounded) {
            wind->SetActive(false);
        } else {
            wind->SetActive(true);
            wind->transform().rotation(engine::Transform::Euler(glm::vec3(WindAngle(u), 0, 0)));
        }
    }
}

void CameraController::LateUpdate() {
    engine::Camera* cam = m_camera.get();
    if (Data::s_isGameOver) {
        // LateUpdate comes here every frame after the run ends; the flag starts the move once.
        if (!m_isPlay) {
            m_isPlay = true;
            if (m_animation) m_animation->Play(kGameOverMove);
        }
        // Ended before the jump line: keep the rider in the picture.
        if (Data::s_discanceInAir < 0 && cam) {
            PlayerController* player = PlayerController::Instance;
            if (player && player->m_ragdollPelvis)
                cam->transform().LookAt(player->m_ragdollPelvis->position());
        }
    }
    // Perspective view only, so the fixed distance set by SetCamOrtographic stays in force while a
    // shop is open.
    if (cam && !cam->orthographic()) cam->farClipPlane(FarClipForHeight(Data::s_playerPosition.y));
}

void CameraController::ResetCam() {
    if (m_animation) m_animation->Rebind();
    if (engine::Camera* cam = m_camera.get()) {
        // Also undoes the turn that LookAt gave the camera at game over.
        cam->transform().localPosition(glm::vec3(0));
        cam->transform().localRotation(glm::quat(1, 0, 0, 0));
    }
    timer = 0;
    // Every run starts like the first: the waiting offset, and the game-over move armed again.
    _cameraOffset = _cameraStartOffset;
    m_isPlay = false;
}

void CameraController::SetCamPerspective() {
    // The far distance needs no reset here: the next LateUpdate computes it again from the height.
    if (engine::Camera* cam = m_camera.get()) cam->orthographic(false);
    if (UIProc::Instance) UIProc::Instance->SetCanvasForStore(true);
}

void CameraController::SetCamOrtographic() {
    if (engine::Camera* cam = m_camera.get()) {
        cam->orthographic(true);
        cam->farClipPlane(kOrthographicFarClip);
    }
    if (UIProc::Instance) UIProc::Instance->SetCanvasForStore(false);
}

void CameraController::SetMenuOffset(const glm::vec3& offset, float duration) {
    EffectProc* fx = _offsetFx.get();
    if (!fx) return;
    // Drops a slide still in progress, so the newest offset wins when the workshop is opened and
    // closed quickly.
    fx->ClearEffects();
    fx->Add<FxMoveTo>(offset, true, duration, true);
}
