#include "content/CameraRig.h"

#include <glm/glm.hpp>
#include <string>

#include "fx/BGColor.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "world/CameraController.h"
#include "world/CameraScaler.h"
#include "world/RiderInSight.h"

using engine::AnimationClip;
using engine::GameObject;
using glm::vec3;

namespace {

// Follow offsets: each physics step adds the offset to the midpoint between the rig and the
// avatar, so the rig settles at twice the offset from the avatar in height and depth.
constexpr vec3 kRideOffset{0, 1.6f, -3.2f};      // 3.2 m above, 6.4 m behind while riding and flying
constexpr vec3 kStartOffset{1.0f, 1.0f, -3.5f};  // beside and behind the rider waiting in the menu
constexpr float kTilt = 22;                      // degrees the camera looks down
// The blend to the riding offset runs while the avatar's start-ride clip plays: as long as it.
constexpr float kChangeTime = 0.4f;
constexpr float kFieldOfView = 60;
constexpr float kOrthographicSize = 6;
constexpr int kStreaks = 9;
constexpr float kStreakRun = 3.5f;  // streaks run from -3.5 to +3.5 along the wind
constexpr float kStreakPeriod = 0.45f;

AnimationClip::Key Key(float t, const vec3& pos, const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
    AnimationClip::Key k;
    k.time = t;
    k.position = pos;
    k.rotation = rot;
    return k;
}

// The rig's animator: an idle state that leaves the camera alone, and "1", the game-over move
// that lifts the camera and looks down on the landing.
void AddRigAnimation(engine::Animator& anim) {
    AnimationClip idle;
    idle.name = "Idle";
    idle.length = 1;
    anim.AddState("Idle", std::move(idle), true);

    AnimationClip move;
    move.name = "1";
    move.length = 2.5f;
    AnimationClip::Track cam;
    cam.bone = "Main Camera";
    const glm::quat pitch = glm::angleAxis(glm::radians(16.0f), vec3(1, 0, 0));
    cam.keys = {Key(0, vec3(0)),
                Key(0.8f, vec3(0, 2.0f, -1.0f), glm::slerp(glm::quat(1, 0, 0, 0), pitch, 0.6f)),
                Key(2.5f, vec3(0, 3.2f, -1.6f), pitch)};
    move.tracks.push_back(std::move(cam));
    anim.AddState("1", std::move(move), false);
    anim.SetDefaultState("Idle");
}

// Thin bright streaks that run along the wind effect's +z, each a little out of phase.
GameObject* BuildWind(engine::Scene& s, engine::Transform* parent) {
    GameObject* wind = s.CreateGameObject("WindFx", parent);
    // A few metres in front of the camera, so the streaks read as speed lines around the view.
    wind->transform().localPosition(vec3(0, -0.8f, 4));
    auto mesh = engine::MeshBuilder::Box({0.022f, 0.022f, 1.3f});
    auto mat = engine::Material::Create(engine::ShaderKind::Unlit, glm::vec4(1, 1, 1, 0.45f));
    mat->blendMode = engine::BlendMode::Transparent;

    AnimationClip clip;
    clip.name = "Blow";
    clip.length = kStreakPeriod;
    for (int i = 0; i < kStreaks; ++i) {
        const std::string name = "Streak" + std::to_string(i);
        GameObject* streak = s.CreateGameObject(name, &wind->transform());
        streak->AddComponent<engine::MeshRenderer>(mesh, mat)->castShadows(false);
        // Around the edges of the view, never across the avatar in the middle.
        const float angle = glm::radians(40.0f * static_cast<float>(i) + 15.0f);
        const float radius = 1.5f + 0.4f * static_cast<float>(i % 3);
        const float x = std::cos(angle) * radius, y = std::sin(angle) * radius;
        const float phase = static_cast<float>((i * 4) % kStreaks) / kStreaks;  // 0 .. 1
        // Position along the run at clip time t: from -run to +run once per period, wrapping.
        const float wrapAt = (1 - phase) * kStreakPeriod;
        AnimationClip::Track tr;
        tr.bone = name;
        tr.hasRotation = false;
        const float zStart = -kStreakRun + 2 * kStreakRun * phase;
        tr.keys = {Key(0, vec3(x, y, zStart)), Key(wrapAt, vec3(x, y, kStreakRun))};
        if (wrapAt < kStreakPeriod - 1e-3f) {
            tr.keys.push_back(Key(wrapAt + 1e-3f, vec3(x, y, -kStreakRun)));
            tr.keys.push_back(Key(kStreakPeriod, vec3(x, y, zStart)));
        }
        clip.tracks.push_back(std::move(tr));
    }
    auto* anim = wind->AddComponent<engine::Animator>();
    anim->AddState("Blow", std::move(clip), true);
    wind->SetActive(false);
    return wind;
}

}  // namespace

CameraController* BuildCameraRig(engine::Scene& s) {
    engine::Scene::BuildScope scope(s);
    GameObject* rig = s.CreateGameObject("CameraRig");
    rig->transform().position(2.0f * kStartOffset + vec3(0, 2, 0));
    auto* anim = rig->AddComponent<engine::Animator>();
    AddRigAnimation(*anim);

    GameObject* offset = s.CreateGameObject("MenuOffset", &rig->transform());
    GameObject* tilt = s.CreateGameObject("Tilt", &offset->transform());
    tilt->transform().localRotation(engine::Transform::Euler(vec3(kTilt, 0, 0)));

    GameObject* camGo = s.CreateGameObject("Main Camera", &tilt->transform());
    camGo->tag("MainCamera");
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->fieldOfView(kFieldOfView);
    camera->nearClipPlane(0.3f);
    camera->farClipPlane(200);
    camera->orthographicSize(kOrthographicSize);
    camera->clearFlags(engine::CameraClearFlags::Skybox);
    camera->backgroundMaterial(
        engine::Material::Gradient(glm::vec4(0.45f, 0.72f, 1, 1), glm::vec4(0.85f, 0.93f, 1, 1)));
    camGo->AddComponent<CameraScaler>();
    camGo->AddComponent<BGColor>();

    auto* rigControl = rig->AddComponent<CameraController>();
    rigControl->m_camera = camera;
    rigControl->m_animation = anim;
    rigControl->m_menuOffset = offset;
    rigControl->_cameraDefaultOffset = kRideOffset;
    rigControl->_cameraStartOffset = kStartOffset;
    rigControl->m_changeTime = kChangeTime;
    rigControl->m_windFx = BuildWind(s, &rig->transform());
    rig->AddComponent<RiderInSight>();  // works when a frame is drawn, after the camera has moved
    return rigControl;
}
