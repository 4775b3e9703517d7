#pragma once
// One reset each for the engine's and the game's process-wide state, so a test starts as a fresh
// process would, whatever the test before it left behind. Fixtures call both in their set-up
// and their tear-down; a new static belongs in one of them.
#include <cstdint>

#include "merge/WndMerge.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "services/ADs.h"

namespace testsupport {

// The seed fixtures use unless a test says otherwise.
constexpr std::uint32_t kSeed = 7;

// The engine: time, input queues and listeners, the quit request and focus, the random
// generator, the installed clock, preference store and remote settings (back to the
// process-wide ones), quality and render settings, the development-build flag.
inline void ResetEngine(std::uint32_t seed = kSeed) {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Application::ResetQuit();
    engine::Application::isFocused = true;
    engine::Random::InitState(seed);
    engine::Clock::Install(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    engine::RemoteSettings::Install(nullptr);
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
    engine::DeviceInfo::isDevelopmentBuild(false);
}

// The game: the run state shared through Data, the workshop's open flag, the profile's cached
// instance and the ad service's start-up state.
inline void ResetGame() {
    Data::s_playerPosition = glm::vec3(0);
    Data::s_jumpLinePositionZ = 0;
    Data::s_firstJumpFactor = 0;
    Data::s_finishPosition = 0;
    Data::s_velocity = glm::vec3(0);
    Data::s_discanceInAir = 0;
    Data::s_isGrounded = false;
    Data::s_isGameOver = false;
    Data::s_isButtonPressed = false;
    Davizuz::Merge::UI::WndMerge::_state = false;
    Stats::ResetInstance();
    ADs::Reset();
}

// Both, engine first.
inline void ResetAll(std::uint32_t seed = kSeed) {
    ResetEngine(seed);
    ResetGame();
}

// Both resets when it is made and again when it goes: a fixture's first member, so the reset
// comes before the rest of the fixture is built and after all of it is gone.
class ResetScope {
public:
    explicit ResetScope(std::uint32_t seed = kSeed) { ResetAll(seed); }
    ~ResetScope() { ResetAll(); }
    ResetScope(const ResetScope&) = delete;
    ResetScope& operator=(const ResetScope&) = delete;
};

}  // namespace testsupport
