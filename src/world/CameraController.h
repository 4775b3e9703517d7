#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine
class EffectProc;

// The camera rig: follows the avatar's height and forward position at an offset, blends from
// the waiting offset to the riding offset as the ride starts, aligns the wind effect with the
// flight, plays the rig's game-over move, and stretches the far clipping distance with height.
// The shops switch it to an orthographic view; the merge workshop slides the menu offset node.
class CameraController : public engine::Component {
public:
    static inline CameraController* Instance = nullptr;

    engine::Ref<engine::Camera> m_camera;       // a child of the rig
    engine::Ref<engine::Animator> m_animation;  // the rig's animator; state "1" is the game-over move
    glm::vec3 _cameraOffset{0};
    glm::vec3 _cameraDefaultOffset{0};  // while riding and flying
    glm::vec3 _cameraStartOffset{0};    // while waiting at the start
    int _camDefaultAngle = 0;           // not used
    int _camStartAngle = 0;             // not used
    float m_changeTime = 1;
    int m_camRendMinDistance = 200;
    int m_camRendMaxDistance = 550;
    float m_camRendStartHeight = 50;
    float m_camRendFinishHeight = 150;
    engine::Ref<engine::GameObject> m_windFx;
    glm::vec3 m_lastPos{0};                        // not used
    engine::Ref<engine::GameObject> m_menuOffset;  // the offset node (its transform) the workshop moves
    float timer = 0;
    bool m_isPlay = false;
    engine::Ref<EffectProc> _offsetFx;

    static constexpr float kOrthographicFarClip = 400;
    static constexpr float kMinFollowHeight = 2;
    static constexpr float kMaxFollowHeight = 1000;
    static constexpr float kMinWindSpeed = 2;

    // Back to the default pose: the rig's animation rebound, the camera at the rig's origin.
    void ResetCam();
    void SetCamPerspective();
    void SetCamOrtographic();
    // Moves the menu offset node to the local position `offset` in `duration` seconds.
    void SetMenuOffset(const glm::vec3& offset, float duration);

    // The far clipping distance for an avatar at `height`.
    float FarClipForHeight(float height) const;
    // The wind effect's x angle for a flight velocity: 90 straight up, 180 level forward.
    static float WindAngle(const glm::vec3& velocity);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
};
