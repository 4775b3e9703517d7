#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class Rigidbody;
class BoxCollider;
class Animator;
class Transform;
}  // namespace engine
class SkinChange;

// The avatar: a rider on a bike who waits, rides to the ramp, is launched, flies under the
// jetpack and ends as a ragdoll. The level builder clones one for every run.
class PlayerController : public engine::Component {
public:
    static inline PlayerController* Instance = nullptr;

    // Why a crash ended the run, for the result window: a touch before the launch zones, or
    // the ramp's lip reached without the jump (hitting its obstacle, or riding past it).
    enum class CrashReason : std::int32_t { None = 0, TooEarly = 1, MissedTheRamp = 2 };
    CrashReason m_crashReason = CrashReason::None;

    // Set in the template.
    engine::Ref<SkinChange> m_skins;
    engine::Ref<engine::Rigidbody> m_PlayerRigidbody;  // the riding body
    engine::Ref<engine::Rigidbody> m_ragdollPelvis;
    engine::Ref<engine::Rigidbody> m_jetPack;
    engine::Ref<engine::Rigidbody> m_parachuteRigidbody;
    engine::Ref<engine::GameObject> m_flyCharacter;
    engine::Ref<engine::GameObject> m_bike;
    engine::Ref<engine::BoxCollider> m_bikeSecondCollider;
    engine::Ref<engine::GameObject> m_frontWheel;
    engine::Ref<engine::GameObject> m_flyHeadObj;
    engine::Ref<engine::GameObject> m_parachuteObj;
    std::vector<engine::Ref<engine::GameObject>> m_parachuteBackpack;
    engine::Ref<engine::Animator> m_charAnimator;
    engine::Ref<engine::Animator> m_bikeAnimator;
    std::vector<engine::Ref<engine::Rigidbody>> _flyCharacterElements;
    engine::Ref<engine::GameObject> m_trailFx;
    engine::Ref<engine::GameObject> m_superTapFx;

    // State.
    std::string m_animatorState;  // name of the character animator's current state
    int m_jumpState = 3;
    int m_roadState = 0;
    bool m_isWaiting = true;
    bool m_isOnBike = true;
    bool m_isCrashed = false;
    float m_readyForJumpTimer = 0;
    bool m_isOnFly = false;
    bool m_tapIsBlocked = false;
    bool m_isOnUpFly = false;
    bool m_isRocketLaunchUsed = false;
    bool m_isParachuteUsed = false;
    engine::Ref<engine::GameObject> m_flyCharacterRoot;  // its transform is the detach parent
    float m_speedUpSpeed = 0;
    glm::vec3 m_playerVelocity{0};
    glm::vec3 m_moveVelocity{0};
    glm::quat targetQauternion{1, 0, 0, 0};
    bool m_rltInUse = false;
    bool m_rltFirstRun = true;
    bool m_rltIsUsed = false;
    float m_rltTimer = 0;
    float m_jumpFactor = 0;
    bool m_hatRandom = false;
    int m_frame = 0;
    bool IsChecked = false;

    // State machine (ride, touches).
    void SetJumpState(int jumpState);
    void SetAnimatorsSpeed(float speed);
    void SetRoadState(int state);
    void ResetAnimator();
    void ResetAnimatorStates();
    engine::Routine TapBlock(float waitTime);

    // Launch, jetpack, parachute.
    void RocketLaunch(float jumpFactor);
    void RocketLaunchThrottle(float jetTime, glm::vec3 velocity, float jumpFactor);
    void JetPackThrottle(engine::Rigidbody& forcedObj);
    void JetPackDetach();
    void JetPackDetachPROC();
    void EnableJetPackCharFx();
    bool TryOpenParachute();
    engine::Routine Parachute();

    // Ragdoll, crashes, landing, contacts.
    void SetRagdollKinematic(bool isKinematic);
    void CharColliderEnable(bool isEnable);
    void SetHeadAngularMotion(bool isLocked);
    void EnableRagdoll();
    void DisableRagdoll();
    void SetRagdollDrag(float drag, float angulalDrag);
    void SetRagdollVelocity(glm::vec3 velocity);
    void SetRagdollVelocityStab(float factor, float speedFactor);
    engine::Routine RagdollVelocityCoroutine(glm::vec3 velocity, float jetTime);
    void EnableBikeCollider();
    void EarlyJump();
    void EarlyJumpToRagdoll();
    engine::Routine BikeDetachCoroutine(float time, bool isAddVelocity);
    void OnGround();
    void GetCollide(engine::GameObject* Touched, bool isEnter, engine::GameObject* Main,
                    std::string_view coliderType);
    engine::Routine Bike(float waitTime);

    // The jetpack counts as detached once it hangs under the flying character's root.
    bool IsJetPackDetached() const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // The grounded flag as this physics step began, before its trigger and contact events: the
    // ground trigger (delivered before contacts) must not keep the landing rule from the
    // contacts of the same step.
    bool groundedBeforeStep_ = false;
    bool landed_ = false;  // OnGround ran in this run: the landing sound has played

    void FlightStep();
    void AutoPlayStep();
    void FreezeJetPackYZ();
    void FreeFlyElements();
    void ThrowBike();
    engine::Transform* LevelRoot() const;
};
