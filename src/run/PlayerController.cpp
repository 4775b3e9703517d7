/*
 * Takes the avatar from waiting on the bike through ride, launch, jetpack flight and landing or
 * crash. FixedUpdate runs the numbered parts in order and reads the tap in Data and the held
 * button in Game. RocketLaunch starts the launch, RocketLaunchThrottle drives it step by step and
 * BikeDetachCoroutine hands the body over to the ragdoll, after which FlightStep takes over.
 * Contacts arrive through GetCollide. The flags m_isOnBike, m_isOnUpFly, m_isCrashed and
 * m_tapIsBlocked decide which part may act, so the order in which they change matters.
 */
#include "run/PlayerController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "cosmetics/SkinChange.h"
#include "fx/SoundsMan.h"
#include "fx/Vibro.h"
#include "fx/VibroProc.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/DynamicTargetController.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/JetapackFxController.h"
#include "run/StaticObjectContoller.h"
#include "ui/UIProc.h"
#include "world/AssetsContainer.h"
#include "world/CameraController.h"
#include "world/GameUI.h"
#include "world/LevelController.h"

using engine::Rigidbody;
using engine::RigidbodyConstraints;

namespace {
constexpr std::array<int, 7> kRocketVibro{80, 1, 1, 1, 1, 1, 2};
constexpr std::array<int, 4> kEarlyJumpVibro{170, 3, 2, 1};
constexpr std::array<int, 7> kLandingVibro{120, 3, 2, 0, 2, 0, 1};
constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

GameUI* RunDisplay() {
    return UIProc::Instance ? UIProc::Instance->m_gameUI.get() : nullptr;
}

glm::quat PitchAboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), kRight);
}

// Null when no skins are assigned or the skin has no flame controller, so callers test it.
JetapackFxController* Flames(const engine::Ref<SkinChange>& skins) {
    return skins ? skins->m_flyFx.get() : nullptr;
}

void FlamesOff(const engine::Ref<SkinChange>& skins) {
    if (auto* fx = Flames(skins)) {
        fx->SetThrottleFx(false);
        fx->SetIgnitionFx(false);
    }
}

// A log line with a frame number, built on the stack (it is written mid-flight).
template <class N>
void LogFrame(const char* text, N frame) {
    char line[64];
    std::snprintf(line, sizeof line, "%s%lld", text, static_cast<long long>(frame));
    engine::Log::Info(line);
}

// One list per component type, kept between calls: the ragdoll's parts are looked up at every
// launch, crash and landing, and the lookups should not allocate. A loop over one must not
// call back into a lookup of the same type.
template <class T>
std::vector<T*>& PartsList() {
    // Each component type gets its own static list, built on the first call and shared by later
    // lookups of that type.
    static std::vector<T*> list = [] {
        std::vector<T*> v;
        v.reserve(64);  // more than a ragdoll's parts
        return v;
    }();
    return list;
}

template <class T>
std::vector<T*>& Parts(const engine::GameObject& go, bool inChildren) {
    std::vector<T*>& list = PartsList<T>();
    if (inChildren) {
        go.GetComponentsInChildren(list, true);
    } else {
        // The list still holds the parts of the previous lookup.
        list.clear();
        go.GetComponents(list);
    }
    return list;
}

// Made with the scene, so the first launch, jet pack drop and crash find their lists ready.
void ReservePartsLists() {
    PartsList<engine::FixedJoint>();
    PartsList<Rigidbody>();
    PartsList<engine::BoxCollider>();
    PartsList<engine::SphereCollider>();
    PartsList<engine::CapsuleCollider>();
}

// Does not remove the joints: with both limits at zero they give way under load.
void BreakFixedJoints(engine::GameObject& go) {
    for (auto* j : Parts<engine::FixedJoint>(go, false)) {
        j->breakForce(0);
        j->breakTorque(0);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation and the state machine

void PlayerController::Awake() {
    Instance = this;
    // Holds the avatar at the start; FixedUpdate clears it once the animator reports a start-ride
    // state.
    m_isWaiting = true;
    ReservePartsLists();
    // The jetpack joins the flying character mid-flight: room for it now.
    if (m_flyCharacterRoot)
        m_flyCharacterRoot->transform().ReserveChildren(
            static_cast<std::size_t>(m_flyCharacterRoot->transform().childCount()) + 2);
}

void PlayerController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Transform* PlayerController::LevelRoot() const {
    LevelController* level = LevelController::Instance;
    return level && level->m_game ? &level->m_game->transform() : nullptr;
}

void PlayerController::Start() {
    // The first tutorial hint sets the time scale to 0, so a new avatar puts it back.
    engine::Time::timeScale = 1;
    m_speedUpSpeed = 0;
    Data::s_firstJumpFactor = 0;
    Data::s_isGrounded = false;
    // Published at once, so readers do not see the old position until the first physics step.
    if (m_ragdollPelvis) Data::s_playerPosition = m_ragdollPelvis->position();

    // State 3 is above the limit of 2 that the ride part tests, so the bike is not driven until
    // set-off sets state 2.
    SetJumpState(3);
    GameManager* gm = GameManager::Instance;
    if (gm) gm->GetUpgrade();
    if (LevelController::Instance) LevelController::Instance->SetLevelStart();
    if (CameraController::Instance) CameraController::Instance->ResetCam();

    if (m_trailFx) m_trailFx->SetActive(false);
    if (m_superTapFx) m_superTapFx->SetActive(false);

    SetRagdollKinematic(true);
    CharColliderEnable(false);
    SetHeadAngularMotion(true);
    // Must follow SetRagdollKinematic(true), which makes this body dynamic. Held kinematic here,
    // the bike stays put until the first touch.
    if (m_PlayerRigidbody) m_PlayerRigidbody->isKinematic(true);
    if (m_skins) m_skins->EnableSkinCollider(false);
    if (m_parachuteObj) m_parachuteObj->SetActive(false);

    // The pitch to hold under thrust: a fly angle of 30 gives 60 degrees, whose quaternion x is
    // sin(30) = 0.5. JetPackThrottle compares only that x.
    targetQauternion = PitchAboutX(std::abs((gm ? gm->m_jetFlyAngle : 30.0f) - 90.0f));

    if (m_jetPack)
        m_jetPack->constraints(RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ);
    if (m_parachuteRigidbody) {
        m_parachuteRigidbody->isKinematic(true);
        // Almost weightless while packed, so it does not weigh on the flight; Parachute() raises
        // it to 50 on opening.
        m_parachuteRigidbody->mass(0.01f);
    }
    const bool canParachute = gm && gm->m_isCanParachute;
    for (auto& part : m_parachuteBackpack)
        if (part) part->SetActive(canParachute);

    // Started silent and left running: launch and flight change only its volume, and OnGround
    // stops it.
    SoundsMan::Play("jetpack", 0);
    SoundsMan::Volume("jetpack", 0);
}

// Keeps rider and bike animators on the same state. The values used here are 3 at the start, 2
// riding, 1 in the ready zone and -1 for an early jump or an obstacle hit.
void PlayerController::SetJumpState(int jumpState) {
    m_jumpState = jumpState;
    if (m_charAnimator) m_charAnimator->SetInteger("JumpState", jumpState);
    if (m_bikeAnimator) m_bikeAnimator->SetInteger("JumpState", jumpState);
}

void PlayerController::SetAnimatorsSpeed(float speed) {
    if (m_charAnimator) m_charAnimator->speed(speed);
    if (m_bikeAnimator) m_bikeAnimator->speed(speed);
}

void PlayerController::SetRoadState(int state) {
    m_roadState = state;
}

void PlayerController::ResetAnimator() {
    SetJumpState(3);
    // Sets the state a second time 0.3 seconds later, which overrides anything set in between.
    Invoke(&PlayerController::ResetAnimatorStates, 0.3f);
}

void PlayerController::ResetAnimatorStates() {
    SetJumpState(3);
}

// While blocked, FlightStep does not run and a ground contact is not taken as a landing. It is a
// plain flag, not a count, so with overlapping calls the first to finish lifts the block.
engine::Routine PlayerController::TapBlock(float waitTime) {
    m_tapIsBlocked = true;
    co_await engine::WaitForSeconds(waitTime);
    m_tapIsBlocked = false;
}

void PlayerController::FixedUpdate() {
    // An avatar of a level being replaced writes nothing into the new run's shared state.
    if (isBeingDestroyed()) return;
    // Copied before this step's contacts are handled. GroundTrigger may set the shared flag before
    // GetCollide sees the same contact, and with the live flag that landing would be missed.
    groundedBeforeStep_ = Data::s_isGrounded;
    GameManager* gm = GameManager::Instance;
    const float dt = engine::Time::fixedDeltaTime;

    // 1. Animator state.
    if (m_charAnimator) m_animatorState = m_charAnimator->currentStateName();

    // 2. Set-off on the first touch.
    if (Data::s_isButtonPressed && m_isWaiting) {
        if (m_PlayerRigidbody) m_PlayerRigidbody->isKinematic(false);
        // Used up here so that the touch that starts the ride is not read again as a jump in part
        // 5.
        Data::s_isButtonPressed = false;
        SetJumpState(2);
        SetAnimatorsSpeed(3);
        // Read again because upgrades may have been bought since Start.
        if (gm) gm->GetUpgrade();
        SoundsMan::Play("bike_moving", 0);
        StartCoroutine(SoundsMan::VolumeFade("bike_moving", 0, 0.75f, 1));
    }

    // 3. Start-ride clock.
    if (m_animatorState == "StartBike" || m_animatorState == "StartBike2") {
        // Waiting ends when the animation reaches the start ride, not at the touch itself. The
        // timer counts the seconds spent in these states, and the limits of 0.2, 1.8 and 3.8 below
        // are measured on it.
        m_isWaiting = false;
        m_readyForJumpTimer += dt;
        ++m_frame;
    }

    // 4. Ride.
    if (m_isOnBike && m_jumpState <= 2) {
        // The gain of 1.25 per second takes the ride from rest to full speed, 8 units per second,
        // in 0.8 seconds. The clamp hides the small overshoot of the last step.
        const float s = std::clamp(m_speedUpSpeed, 0.0f, 1.0f);
        if (m_readyForJumpTimer > 0.2f) {
            if (m_speedUpSpeed < 1) m_speedUpSpeed += dt * 1.25f;
            SetAnimatorsSpeed(s);
        }
        if (Data::s_firstJumpFactor != 0) SoundsMan::Stop("bike_moving");
        // Stops once the launch is used, because RocketLaunchThrottle then sets the same body's
        // velocity.
        if (m_PlayerRigidbody && !m_isRocketLaunchUsed && (m_roadState == 0 || m_roadState == 1))
            m_PlayerRigidbody->velocity(kForward * 8.0f * s);
        if (m_roadState == 1 && m_frontWheel) m_frontWheel->SetActive(false);
        if (m_roadState == 2 && m_PlayerRigidbody) {
            m_PlayerRigidbody->AddTorque(kRight * 8.0f);
            m_PlayerRigidbody->angularDrag(0.2f);
        }
        if (m_roadState == 3 && !m_isCrashed) {
            // BikeDetachCoroutine gives up during the up flight or after a crash. So the up flight
            // is cleared before it starts, and the crash is recorded only after.
            m_isOnUpFly = false;
            StartCoroutine(BikeDetachCoroutine(0.1f, false));
            m_isCrashed = true;
            m_crashReason = CrashReason::MissedTheRamp;
        }
    }

    // 5. Touches.
    if (Data::s_isButtonPressed) {
        const bool tutorial = gm && gm->m_isTutorial;
        // A touch in the ride state, with the jump factor still 0 and more than 1.8 seconds gone,
        // is a jump too early. Sooner touches do nothing, and during the tutorial this crash is
        // switched off.
        if (Data::s_firstJumpFactor == 0 && m_jumpState == 2 && !m_isWaiting && !m_isCrashed &&
            m_readyForJumpTimer > 1.8f && !tutorial) {
            EarlyJump();
            SoundsMan::Stop("bike_moving");
        }
        // EarlyJump clears the tap, so one touch cannot do both. A launch needs state 1, which the
        // ready zone sets, and must come before 3.8 seconds on the ride clock.
        if (Data::s_isButtonPressed && m_jumpState == 1 && !m_isWaiting && !m_isCrashed &&
            m_readyForJumpTimer < 3.8f) {
            RocketLaunch(Data::s_firstJumpFactor);
            SoundsMan::Stop("bike_moving");
        }
    }

    // 6. Launch drive.
    if (m_rltInUse && gm) RocketLaunchThrottle(gm->m_jetFlyUpTime, gm->m_jetFlyUpVector, m_jumpFactor);

    // 7. Flight.
    if (!Data::s_isGrounded && !m_isOnBike && Data::s_discanceInAir > 2 && !m_tapIsBlocked && !m_isCrashed &&
        m_isRocketLaunchUsed)
        FlightStep();

    // 8. Shared state; a touch is never carried to a later step.
    if (m_ragdollPelvis) {
        // Published near the end of the step, so the parts above worked with the previous step's
        // position and velocity.
        Data::s_velocity = m_ragdollPelvis->velocity();
        Data::s_playerPosition = m_ragdollPelvis->position();
    }
    Data::s_isButtonPressed = false;

    // 9. Auto-play.
    if (gm && gm->m_isAutoPlay) AutoPlayStep();
}

// Runs after the tap has been cleared, so the tap it sets survives until the next step, where part
// 5 uses it.
void PlayerController::AutoPlayStep() {
    if (m_isWaiting || Data::s_firstJumpFactor != 1 || Data::s_isGrounded) {
        Data::s_isButtonPressed = false;
        if (Data::s_isGrounded) return;
    } else {
        Data::s_isButtonPressed = true;
    }
    // Nearly the same conditions as the flight part. It holds the button as a player would, so the
    // fuel burns without a break.
    if (!m_isOnBike && Data::s_discanceInAir > 2 && !m_tapIsBlocked && !m_isCrashed && m_isRocketLaunchUsed &&
        !m_isOnUpFly && Game::Instance)
        Game::Instance->m_isPressed = true;
}

// ---------------------------------------------------------------------------------------------
// Launch, jetpack and parachute

void PlayerController::RocketLaunch(float jumpFactor) {
    // One launch per avatar: nothing here clears the flag again.
    if (m_isRocketLaunchUsed) return;
    Data::s_isButtonPressed = false;
    // The wheel moves to the level root, so it no longer follows the avatar.
    if (m_frontWheel) m_frontWheel->transform().SetParent(LevelRoot());
    if (auto* ui = RunDisplay()) ui->ShowJumpText();
    Vibro::Medium();
    // Ends the ride part, while the next line lets part 6 drive the launch from the following
    // checks on.
    m_isOnBike = false;
    m_rltInUse = true;
    m_isRocketLaunchUsed = true;
    // Kept for the whole launch, where it scales the velocities: 0.5 launches at half speed. Only
    // a full 1 shows the trail.
    m_jumpFactor = jumpFactor;
    if (jumpFactor == 1 && m_trailFx) m_trailFx->SetActive(true);
    SoundsMan::Play("jetpack_start", 0);
}

void PlayerController::EnableJetPackCharFx() {
    if (auto* fx = Flames(m_skins)) fx->SetThrottleFx(true);
}

// Called once per physics step, not as a coroutine; m_rltTimer carries the progress. It works
// through a one-time ignition, a fast push along the avatar's forward axis, then a steady climb,
// until jetTime has passed.
void PlayerController::RocketLaunchThrottle(float jetTime, glm::vec3 velocity, float jumpFactor) {
    if (m_isCrashed) return;
    if (m_rltFirstRun) {
        m_rltFirstRun = false;
        LogFrame("PREWARM / FRAME = ", m_frame);
        if (auto* fx = Flames(m_skins)) fx->SetIgnitionFx(true);
        // The throttle flame follows the ignition flame by a tenth of a second.
        Invoke(&PlayerController::EnableJetPackCharFx, 0.1f);
        m_isOnUpFly = true;
        // For the first second FlightStep is held back, so a button still down from the launch tap
        // cannot cut the climb short.
        StartCoroutine(TapBlock(1));
        SoundsMan::Volume("jetpack", 1);
    }
    m_rltIsUsed = true;
    float t = m_rltTimer;
    if (t >= jetTime) {
        m_rltInUse = false;
        // A player already holding the button needs no hint about holding, so the tutorial does
        // not move to state 2.
        if (!(Game::Instance && Game::Instance->m_isPressed) && GameManager::Instance)
            GameManager::Instance->m_tutorialState = 2;
        // Cleared before the detach starts, since BikeDetachCoroutine returns at once while it is
        // set.
        m_isOnUpFly = false;
        StartCoroutine(BikeDetachCoroutine(1, true));
        LogFrame("END PREWARM m_frame = ", m_frame);
        SoundsMan::Volume("jetpack", 0);
        if (auto* ui = RunDisplay()) ui->ShowFuelBar(true);
        return;
    }
    t += engine::Time::fixedDeltaTime;
    m_rltTimer = t;
    if (t < 0.8f && (m_roadState == 0 || m_roadState == 1)) {
        // Fades from 25 down to the upgraded forward speed over 0.8 seconds. With velocity.z at 2
        // and t at 0.4, this is 2 + 23 * 0.5 = 13.5.
        const float s = velocity.z + (25.0f - velocity.z) * std::min(std::abs(t - 0.8f) / 0.8f, 1.0f);
        if (m_PlayerRigidbody) m_PlayerRigidbody->velocity(transform().forward() * jumpFactor * s);
    } else {
        float vx = velocity.x, vy = velocity.y;
        const float vz = velocity.z;
        const float maxHeight = GameManager::Instance ? GameManager::Instance->m_maxHeight : 100.0f;
        if (m_PlayerRigidbody) {
            const float height = m_PlayerRigidbody->position().y;
            if (height > maxHeight - 50) {
                // The climb fades out over the last 50 units below the ceiling. With a ceiling of
                // 100, a height of 75 halves the upward speed and 100 stops it.
                vy *= std::clamp((maxHeight - height) / 50.0f, 0.0f, 1.0f);
                vx = 0;
            }
        }
        m_playerVelocity = glm::vec3(vx, vy, vz) * jumpFactor;
        if (m_PlayerRigidbody) {
            m_PlayerRigidbody->velocity(m_playerVelocity);
            m_PlayerRigidbody->constraints(RigidbodyConstraints::FreezeRotationY |
                                           RigidbodyConstraints::FreezeRotationZ);
        }
        m_moveVelocity = m_playerVelocity;
    }
    // FlightStep clears this flag when the player holds the button during the climb. Moving the
    // timer to the end makes the next step finish the launch.
    if (!m_isOnUpFly) {
        m_rltTimer = jetTime;
        engine::Log::Info("SKIP UP FLY");
    }
    m_rltIsUsed = false;
}

// Spends fuel while the button is held and lets the body glide otherwise, then matches sound,
// parachute and jetpack to the result. FixedUpdate calls it only in the air, off the bike and
// uncrashed.
void PlayerController::FlightStep() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    const bool pressed = Game::Instance && Game::Instance->m_isPressed;
    if (pressed && gm->m_jetFlyForwardTimer > 0) {
        // During the up flight the launch still sets the velocity, so holding the button then
        // burns fuel without adding thrust.
        if (!m_isOnUpFly && m_jetPack) JetPackThrottle(*m_jetPack);
        gm->m_jetFlyForwardTimer = std::max(0.0f, gm->m_jetFlyForwardTimer - engine::Time::fixedDeltaTime);
        if (Stats::GetRemoteBool("vibration_rocket", false) && VibroProc::Instance)
            VibroProc::Instance->StartVibro(kRocketVibro, 0, false);
        // Holding the button ends the up flight, so the launch winds up and thrust starts with the
        // next step.
        m_isOnUpFly = false;
        if (auto* ui = RunDisplay()) ui->ShowFuelBar(true);
    } else if (!m_isOnUpFly) {
        // The low angular drag lets the body tumble while gliding; JetPackThrottle raises it to
        // 100000 to keep the body stiff under thrust.
        SetRagdollDrag(0.1f, 6);
        if (auto* fx = Flames(m_skins)) fx->SetThrottleFx(false);
        if (VibroProc::Instance) VibroProc::Instance->StopVibro();
    }
    if (gm->m_isCanParachute) TryOpenParachute();
    // With fuel left the sound follows the button, except in the up flight, where the launch
    // controls it. An empty tank is silent.
    if (gm->m_jetFlyForwardTimer > 0) {
        if (!m_isOnUpFly) SoundsMan::Volume("jetpack", pressed ? 1.0f : 0.0f);
    } else {
        SoundsMan::Volume("jetpack", 0);
    }
    // An empty pack is dropped only while the button is held. The parent test keeps this from
    // repeating each step.
    if (pressed && gm->m_jetFlyForwardTimer <= 0 && !IsJetPackDetached()) JetPackDetach();
    if (!m_isOnUpFly && m_jetPack) m_moveVelocity = m_jetPack->velocity();
}

void PlayerController::JetPackThrottle(Rigidbody& rb) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // The function runs each held step, but this hat call is meant for the first thrust only.
    if (!m_hatRandom) {
        m_hatRandom = true;
        if (SkinChange::Instance) SkinChange::Instance->HatDetach(true, 0);
    }
    const float H = gm->m_maxHeight;
    const float y = rb.position().y;
    glm::vec3 thrust(0);
    if (y > H - 40) {
        // Within 40 units of the ceiling k falls from 1 to 0 and takes over the vertical thrust.
        // Rising at k = 0.5 gives no lift and, for a fly angle of 30, a pitch of 75 degrees;
        // falling gives 7.5. At the ceiling itself rising is pushed down by 5 and falling is
        // lifted by 5.
        const float k = std::clamp((H - y) / 40.0f, 0.0f, 1.0f);
        const float pelvisVy = m_ragdollPelvis ? m_ragdollPelvis->velocity().y : 0.0f;
        if (pelvisVy >= 0) {
            targetQauternion = PitchAboutX(std::abs(k * gm->m_jetFlyAngle - 90.0f));
            thrust.y = 10 * k - 5;
        } else {
            thrust.y = 5 * k + 5;
        }
        thrust.x = 0;
    } else {
        thrust.x = gm->m_jetFlyForwardVector.x;
        thrust.y = gm->m_jetFlyForwardVector.y;
    }
    thrust.z = gm->m_jetFlyForwardVector.z;
    rb.AddForce(thrust * 20000.0f * engine::Time::fixedDeltaTime);

    if (auto* fx = Flames(m_skins)) fx->SetThrottleFx(true);
    SetRagdollDrag(0.2f, 100000);

    // Steers the pitch with a dead band. With a target of 0.5, an x above 0.5 is turned one way,
    // below 0.4 the other way, and between them no torque is added. A NaN rotation adds no torque
    // on either path.
    const float q = std::abs(rb.rotation().x);
    if (q > targetQauternion.x && q < 1)
        rb.AddTorque(kRight * -8000000.0f);
    else if (q < targetQauternion.x - 0.1f && !std::isnan(q))
        rb.AddTorque(kRight * 8000000.0f);
}

// The parent is the only record of a dropped pack. Moving the pack under another object would make
// it count as worn again.
bool PlayerController::IsJetPackDetached() const {
    return m_jetPack && m_flyCharacterRoot &&
           m_jetPack->transform().parent() == &m_flyCharacterRoot->transform();
}

// Breaks the joints, lifts the rotation limits and moves the pack under m_flyCharacterRoot, which
// is what makes IsJetPackDetached true. The kick follows through Invoke. The head is then free to
// swing within its limits.
void PlayerController::JetPackDetach() {
    if (m_jetPack) {
        BreakFixedJoints(m_jetPack->gameObject());
        m_jetPack->constraints(RigidbodyConstraints::None);
        if (m_flyCharacterRoot) m_jetPack->transform().SetParent(&m_flyCharacterRoot->transform());
    }
    Invoke(&PlayerController::JetPackDetachPROC, 0);
    SetHeadAngularMotion(false);
    if (SkinChange::Instance) SkinChange::Instance->HatDetach(true, engine::Random::Range(1.0f, 3.0f));
}

void PlayerController::JetPackDetachPROC() {
    if (m_jetPack) {
        m_jetPack->angularVelocity(glm::vec3(-8, 1, 1));
        // Added to the pack's own velocity, so it drifts away from the body instead of stopping in
        // the air.
        m_jetPack->velocity(m_jetPack->velocity() + glm::vec3(-1, 2, 0.1f));
    }
    SoundsMan::Play("detouch", 0);
}

bool PlayerController::TryOpenParachute() {
    // The development aid of holding a key to keep the parachute shut has no key on this
    // platform's input, so that condition never holds.
    if (m_isParachuteUsed) return false;
    GameManager* gm = GameManager::Instance;
    // The parachute waits until the fuel is used up. GameManager works this share out in its own
    // physics step.
    if (gm && gm->m_fuelBarFactor > 0) return false;
    const float vy = m_ragdollPelvis ? m_ragdollPelvis->velocity().y : 0.0f;
    if (vy >= -5) return false;
    if (Data::s_playerPosition.y <= 8) return false;
    // The height allowed grows with the fall speed: at -20 the parachute opens between 8 and 40,
    // at -60 between 8 and 60. Slower than 5 downward it does not open.
    if (Data::s_playerPosition.y > std::abs(vy * 0.5f) + 30) return false;
    // Set before the coroutine starts, so later steps cannot open a second one.
    m_isParachuteUsed = true;
    StartCoroutine(Parachute());
    return true;
}

// Opens the parachute, glides with the horizontal speed kept until the avatar is at height 4 or
// lower, then cuts the canopy loose. The waits between the stages are part of the sequence.
engine::Routine PlayerController::Parachute() {
    if (m_parachuteObj) m_parachuteObj->SetActive(true);
    if (m_skins) m_skins->StartCoroutine(m_skins->StartHatDetach(true, 0));
    co_await engine::WaitForSeconds(0.1f);

    SetHeadAngularMotion(true);
    glm::vec3 g(0);
    if (m_parachuteRigidbody) {
        m_parachuteRigidbody->isKinematic(false);
        m_parachuteRigidbody->mass(50);
        m_parachuteRigidbody->angularDrag(1000000);
    }
    if (m_ragdollPelvis) {
        const glm::vec3 v = m_ragdollPelvis->velocity();
        // Drops the vertical speed, so the fall is checked at the moment of opening while the
        // flight direction stays.
        g = glm::vec3(v.x, 0, v.z);
    }
    SetRagdollVelocity(g);

    while (Data::s_playerPosition.y > 4) {
        // Repeated each frame so that gravity and drag do not build up on the canopy.
        if (m_parachuteRigidbody) m_parachuteRigidbody->velocity(g);
        co_await engine::NextFrame();
    }

    if (m_parachuteObj)
        if (auto* anim = m_parachuteObj->GetComponentInChildren<engine::Animator>(true))
            anim->SetBool("isEnd", true);
    if (m_parachuteRigidbody) {
        m_parachuteRigidbody->transform().SetParent(LevelRoot());
        // The joints are given a short time to break before the canopy gets a body of its own
        // below.
        BreakFixedJoints(m_parachuteRigidbody->gameObject());
    }
    co_await engine::WaitForSeconds(0.05f);

    SetHeadAngularMotion(false);
    if (m_parachuteObj) {
        auto* rb = m_parachuteObj->AddComponent<Rigidbody>();
        rb->mass(25);
        rb->drag(0);
    }
}

// ---------------------------------------------------------------------------------------------
// Ragdoll, crashes, landing and contacts

void PlayerController::SetRagdollKinematic(bool isKinematic) {
    if (m_ragdollPelvis) {
        for (auto* rb : Parts<Rigidbody>(m_ragdollPelvis->gameObject(), true)) {
            rb->isKinematic(isKinematic);
            rb->useGravity(!isKinematic);
        }
    }
    if (m_jetPack) {
        m_jetPack->isKinematic(isKinematic);
        m_jetPack->useGravity(!isKinematic);
    }
    if (m_bike)
        if (auto* rb = m_bike->GetComponent<Rigidbody>()) {
            rb->isKinematic(isKinematic);
            rb->useGravity(!isKinematic);
        }
    if (m_PlayerRigidbody) {
        m_PlayerRigidbody->isKinematic(!isKinematic);
        m_PlayerRigidbody->useGravity(isKinematic);
    }
}

// Covers box, sphere and capsule colliders under the pelvis, inactive objects included. They are
// off during the ride and come on in BikeDetachCoroutine.
void PlayerController::CharColliderEnable(bool isEnable) {
    if (!m_ragdollPelvis) return;
    auto& pelvis = m_ragdollPelvis->gameObject();
    for (auto* c : Parts<engine::BoxCollider>(pelvis, true)) c->enabled(isEnable);
    for (auto* c : Parts<engine::SphereCollider>(pelvis, true)) c->enabled(isEnable);
    for (auto* c : Parts<engine::CapsuleCollider>(pelvis, true)) c->enabled(isEnable);
}

void PlayerController::SetHeadAngularMotion(bool isLocked) {
    if (!m_flyHeadObj) return;
    auto* joint = m_flyHeadObj->GetComponent<engine::ConfigurableJoint>();
    if (!joint) return;
    // Locked holds the head rigid to the body; Limited lets it swing within the joint's limits.
    const auto motion =
        isLocked ? engine::ConfigurableJointMotion::Locked : engine::ConfigurableJointMotion::Limited;
    joint->angularXMotion(motion);
    joint->angularYMotion(motion);
    joint->angularZMotion(motion);
}

void PlayerController::EnableRagdoll() {
    // The single box around the flying character is switched off, leaving contacts to the
    // colliders of the ragdoll's parts.
    if (m_flyCharacter)
        if (auto* box = m_flyCharacter->GetComponent<engine::BoxCollider>()) box->enabled(false);
    SetRagdollKinematic(false);
}

void PlayerController::DisableRagdoll() {
    m_isOnFly = false;
    SetRagdollKinematic(true);
}

// Reaches only the bodies in the element list; the pelvis changes only if it is one of them.
void PlayerController::SetRagdollDrag(float drag, float angulalDrag) {
    for (auto& rb : _flyCharacterElements) {
        if (!rb) continue;
        rb->drag(drag);
        rb->angularDrag(angulalDrag);
    }
}

// Gives the pelvis and the listed parts one velocity, so the body moves as a whole and its joints
// are not pulled apart.
void PlayerController::SetRagdollVelocity(glm::vec3 velocity) {
    if (m_ragdollPelvis) m_ragdollPelvis->velocity(velocity);
    for (auto& rb : _flyCharacterElements)
        if (rb) rb->velocity(velocity);
}

void PlayerController::SetRagdollVelocityStab(float factor, float speedFactor) {
    // Read before the pelvis is slowed, since the parts below would otherwise be slowed twice.
    const glm::vec3 p = m_ragdollPelvis ? m_ragdollPelvis->velocity() : glm::vec3(0);
    if (m_ragdollPelvis) m_ragdollPelvis->velocity(p * speedFactor);
    // The share of the pelvis velocity each part takes over, at most 0.9. A factor of 0.5 gives
    // 0.45, so a part keeps 55 percent of its own motion before both are scaled by speedFactor.
    const float g = factor < 0 ? 0.0f : std::min(factor, 1.0f) * 0.9f;
    for (auto& rb : _flyCharacterElements)
        if (rb) rb->velocity((g * p + (1 - g) * rb->velocity()) * speedFactor);
}

// Sets the velocity again each frame so that drag and joints cannot bleed it off during jetTime. A
// time of zero does nothing.
engine::Routine PlayerController::RagdollVelocityCoroutine(glm::vec3 velocity, float jetTime) {
    float elapsed = 0;
    while (elapsed < jetTime) {
        SetRagdollVelocity(velocity);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
}

void PlayerController::EnableBikeCollider() {
    if (m_skins) m_skins->EnableSkinCollider(true);
}

void PlayerController::FreezeJetPackYZ() {
    if (m_jetPack)
        m_jetPack->constraints(RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ);
}

void PlayerController::FreeFlyElements() {
    for (auto& rb : _flyCharacterElements)
        if (rb) rb->constraints(RigidbodyConstraints::None);
}

void PlayerController::EarlyJump() {
    if (m_frontWheel) m_frontWheel->transform().SetParent(LevelRoot());
    // Without this, the launch test right after it in part 5 could see the same touch.
    Data::s_isButtonPressed = false;
    m_isOnBike = false;
    m_isCrashed = true;
    m_crashReason = CrashReason::TooEarly;
    SetJumpState(-1);
    // The ragdoll waits 0.65 seconds so the fall animation of state -1 can be seen first.
    Invoke(&PlayerController::EarlyJumpToRagdoll, 0.65f);
    SoundsMan::Play("stick", 0);
    Vibro::Medium();
    engine::Log::Info("Early Jump - " + std::to_string(m_frame));
}

void PlayerController::EarlyJumpToRagdoll() {
    FlamesOff(m_skins);
    FreezeJetPackYZ();
    FreeFlyElements();
    if (m_PlayerRigidbody) scene().Destroy(m_PlayerRigidbody.get());
    // The second bike collider was a trigger while riding; now it has to meet the ground as a
    // solid body.
    if (m_bikeSecondCollider) m_bikeSecondCollider->isTrigger(false);
    if (VibroProc::Instance) VibroProc::Instance->StartVibro(kEarlyJumpVibro, 1, false);
    engine::Log::Info("EarlyJumpToRagdoll");
}

void PlayerController::ThrowBike() {
    const glm::vec3 v = m_PlayerRigidbody ? m_PlayerRigidbody->velocity() : glm::vec3(0);
    Rigidbody* bike = m_bike ? m_bike->GetComponent<Rigidbody>() : nullptr;
    // Both random values are drawn before the check for a bike, so the random sequence is the same
    // with and without one.
    const float spinX = engine::Random::Range(-2.0f, 3.0f);
    const float spinY = engine::Random::Range(-0.4f, 0.4f);
    if (!bike) return;
    // Thrown ahead and slightly down from the ride velocity: (0, 2, 2) becomes (0, -1, 12).
    bike->velocity(v + 3.0f * -kUp + 10.0f * kForward);
    bike->angularVelocity(glm::vec3(spinX, spinY, 0));
}

engine::Routine PlayerController::BikeDetachCoroutine(float time, bool isAddVelocity) {
    if (m_isOnUpFly || Data::s_isGrounded || m_isCrashed) co_return;

    // A running animator would keep writing its pose over the ragdoll.
    if (m_charAnimator) m_charAnimator->enabled(false);
    FlamesOff(m_skins);

    // Read while the riding body still moves, because EnableRagdoll makes it kinematic below.
    const glm::vec3 v = m_PlayerRigidbody ? m_PlayerRigidbody->velocity() : glm::vec3(0);
    ThrowBike();

    if (m_ragdollPelvis) m_ragdollPelvis->angularDrag(100000);
    FreezeJetPackYZ();
    FreeFlyElements();
    EnableRagdoll();

    if (isAddVelocity) {
        // Above height 100 the ragdoll keeps the launch speed with a little lift added; lower down
        // it takes the upgraded up-flight vector. The coroutine then holds that speed for a tenth
        // of a second.
        glm::vec3 u;
        if (Data::s_playerPosition.y > 100)
            u = v + 2.0f * kUp;
        else
            u = GameManager::Instance ? GameManager::Instance->m_jetFlyUpVector : glm::vec3(0);
        SetRagdollVelocity(u);
        StartCoroutine(RagdollVelocityCoroutine(u, 0.1f));
    }

    co_await engine::WaitForSeconds(time / 5);

    // By now the bike has moved away, so the body's colliders can come on without striking it.
    CharColliderEnable(true);
    if (m_PlayerRigidbody) scene().Destroy(m_PlayerRigidbody.get());
    engine::Log::Info("BikeDetach");
    // About half of the detaches ring a bell, shared evenly between the two sounds.
    if (engine::Random::Range(0, 100) < 50) {
        const char* bell = engine::Random::Range(0, 100) > 49 ? "bicycle_ring2" : "bicycle_ring1";
        SoundsMan::Play(bell, engine::Random::Range(0.07f, 0.25f));
    }

    co_await engine::WaitForSeconds(time);
    EnableBikeCollider();
}

void PlayerController::OnGround() {
    // The first landing of the run sounds, even when the ground trigger set the flag first.
    if (!Data::s_isGameOver && !landed_) {
        SoundsMan::Play("fall", 0);
        SoundsMan::Stop("jetpack");
    }
    // Kept apart from Data::s_isGrounded, which GroundTrigger may set first. Later contacts then
    // stay silent.
    landed_ = true;
    if (SkinChange::Instance) SkinChange::Instance->HatDetach(false, 0);
    Data::s_isGrounded = true;
    // A crash has its own vibration, so only a clean landing starts this one.
    if (!m_isCrashed && VibroProc::Instance) VibroProc::Instance->StartVibro(kLandingVibro, 1, true);
}

// Looks again shortly after the hit on a target rider. If the avatar is grounded by then, it shows
// a splash for 1 second and drops an OnGround call that is still pending.
engine::Routine PlayerController::Bike(float waitTime) {
    co_await engine::WaitForSeconds(waitTime);
    if (!Data::s_isGrounded) co_return;
    if (LevelController::Assets && LevelController::Assets->m_fx.splash && m_ragdollPelvis) {
        engine::GameObject* fx =
            scene().Instantiate(*LevelController::Assets->m_fx.splash, m_ragdollPelvis->position(),
                                glm::quat(1, 0, 0, 0), LevelRoot());
        if (fx) scene().Destroy(fx, 1);
    }
    CancelInvoke(&PlayerController::OnGround);
}

// Touched is the object that was met and Main the avatar's part that met it. The blocks are tried
// in order and more than one can act on the same contact.
void PlayerController::GetCollide(engine::GameObject* Touched, bool isEnter, engine::GameObject* Main,
                                  std::string_view) {
    if (!Touched || !Main) return;

    // 1. Landing on the ground: judged on the flag as the step began (see groundedBeforeStep_).
    // Not while waiting at the start: a leg of the new rider that meets the road there is no
    // landing, and would leave the whole ride grounded.
    if (Touched->CompareTag("Ground") && isEnter && !groundedBeforeStep_ && !m_tapIsBlocked && !m_isWaiting &&
        !Main->CompareTag("Bike")) {
        const glm::vec3 v = m_ragdollPelvis ? m_ragdollPelvis->velocity() : glm::vec3(0);
        // Scheduled rather than called, so this call does not set the grounded flag itself and the
        // coroutine Bike can still cancel it.
        Invoke(&PlayerController::OnGround, 0);
        // Harder landings brake more. At speed 50, f is 0.2, which gives a drag of 0.7 and keeps
        // 84 percent of the speed; from 250 upward, f is 1, with a drag of 1.5 and 20 percent
        // kept.
        const float f = std::min(glm::length(v) / 250.0f, 1.0f);
        SetRagdollDrag(f + 0.5f, 1);
        SetRagdollVelocityStab(f, 1 - 0.8f * f);
        // A pack still worn comes off on landing; one dropped in flight is not kicked a second
        // time.
        if (!IsJetPackDetached()) JetPackDetach();
    }

    // 2. A static target.
    if (Touched->CompareTag("Jumper") && isEnter && !Data::s_isGrounded) {
        if (auto* target = Touched->GetComponent<StaticObjectContoller>())
            target->Crash();
        else
            engine::Log::Error("Jumper without StaticObjectContoller: " + Touched->name());
    }

    // 3. Landing on a target rider.
    if (Touched->CompareTag("Bike") && isEnter && !Data::s_isGrounded) {
        if (auto* d = Touched->GetComponent<DynamicTargetController>()) {
            // A rider swerving inside an obstacle zone cannot be landed on, and one already hit
            // does not count again.
            if (!d->m_isInObstacleZone && !d->m_isTouched && d->m_isCanJump) {
                StartCoroutine(Bike(0.025f));
                d->Crash();
            }
        }
    }

    // 4. The thrown bike reaches the ground.
    if (Touched->CompareTag("Ground") && isEnter && !m_isOnUpFly && Main->CompareTag("Bike"))
        EnableBikeCollider();

    // 5. The rider hits a bike.
    if (isEnter && Main->name() == "Character" && Touched->CompareTag("Bike") && !Data::s_isGrounded &&
        Data::s_discanceInAir > 10)
        EnableRagdoll();

    // 6. The rest reacts to enter events only.
    if (!isEnter) return;

    // 7. Ready zone.
    if (Touched->CompareTag("ReadyZone") && Data::s_firstJumpFactor != 0 && !m_isWaiting) SetJumpState(1);

    // 8. Obstacle at the lip.
    if (Touched->CompareTag("Obstacle") && m_isOnBike && m_jumpState == 1) {
        // Meeting the obstacle in the ready state while still on the bike means the launch was
        // missed. Leaving the bike state stops the ride drive, and the crash flag lets GameManager
        // end the run in its own physics step.
        m_isOnBike = false;
        m_isCrashed = true;
        m_crashReason = CrashReason::MissedTheRamp;
        SetJumpState(-1);
    }
}
