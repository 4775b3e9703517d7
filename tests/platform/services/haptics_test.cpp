/*
 * Checks where a vibration request goes: to the installed backend, to the trace file, to a
 * listener, and to an on-screen pulse when no device took it. A fake motor records the impulses
 * and its return value says whether a device exists, which decides whether the pulse appears. The
 * pulse fades with the frames of a Scene. Because the haptics state is static, the fixture resets
 * it around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/services/Haptics.h"
#include "platform/services/HapticsSdlBackend.h"

namespace engine {
namespace {

struct FakeMotor final : HapticsBackend {
    // The log is borrowed, not owned, so the vector must outlive the motor.
    explicit FakeMotor(bool present, std::vector<HapticKind>* log) : present(present), log(log) {}
    bool Impulse(HapticKind kind) override {
        // Recorded even when no device is present, so a test can see that the backend was asked
        // before the pulse took over.
        log->push_back(kind);
        return present;
    }
    std::string name() const override { return "fake"; }
    bool present;
    std::vector<HapticKind>* log;
};

struct HapticsTest : ::testing::Test {
    Scene scene;  // drives the unscaled clock the pulse fades on
    std::vector<HapticKind> felt;
    // The test's name is part of the path, which keeps tests running in parallel from writing to
    // the same trace.
    std::string tracePath = ::testing::TempDir() + "/haptics_trace_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
    void SetUp() override {
        Haptics::enabled(false);  // also clears a pulse left by an earlier test
        Haptics::enabled(true);
    }
    void TearDown() override {
        Trace::Close();
        // Drops the fake motor while the felt vector it points to still exists.
        Haptics::Install(nullptr);
        Haptics::enabled(true);
    }
    std::vector<std::string> TracedKinds() {
        // Closing first makes sure all buffered lines are in the file. Impulses sent after this
        // call are no longer traced, so call it once the test has sent its last one.
        Trace::Close();
        std::ifstream in(tracePath);
        std::vector<std::string> kinds;
        for (std::string l; std::getline(in, l);) {
            const auto j = nlohmann::json::parse(l);
            EXPECT_EQ(j["ev"], "vibro");
            kinds.push_back(j["kind"]);
        }
        return kinds;
    }
};

TEST_F(HapticsTest, EveryImpulseReachesTheDeviceAndTheTrace) {
    Haptics::Install(std::make_unique<FakeMotor>(true, &felt));
    ASSERT_TRUE(Trace::Open(tracePath));
    Haptics::Light();
    Haptics::Medium();
    Haptics::Heavy();
    Haptics::Light();
    EXPECT_EQ(felt, (std::vector<HapticKind>{HapticKind::Light, HapticKind::Medium, HapticKind::Heavy,
                                             HapticKind::Light}));
    EXPECT_EQ(TracedKinds(), (std::vector<std::string>{"light", "medium", "heavy", "light"}));
    EXPECT_EQ(Haptics::pulseIntensity(), 0.0f) << "a device was there: no visible pulse";
}

TEST_F(HapticsTest, SwitchedOffNothingHappensAnywhere) {
    Haptics::Install(std::make_unique<FakeMotor>(true, &felt));
    int callbacks = 0;
    Haptics::onImpulse = [&](HapticKind) { ++callbacks; };
    ASSERT_TRUE(Trace::Open(tracePath));
    Haptics::enabled(false);
    Haptics::Light();
    Haptics::Heavy();
    EXPECT_TRUE(felt.empty());
    EXPECT_EQ(Haptics::pulseIntensity(), 0.0f);
    EXPECT_EQ(callbacks, 0);
    Haptics::enabled(true);
    Haptics::Medium();
    EXPECT_EQ(callbacks, 1);
    // The trace was open during the muted impulses as well, so the single entry proves they were
    // not written.
    EXPECT_EQ(TracedKinds(), (std::vector<std::string>{"medium"}));
    // The callback refers to a local variable and must not stay installed after the test returns.
    Haptics::onImpulse = nullptr;
}

TEST_F(HapticsTest, WithoutADeviceTheWindowGetsAFadingPulse) {
    Haptics::Install(std::make_unique<FakeMotor>(false, &felt));
    scene.Frame(1 / 60.0f);
    Haptics::Light();
    EXPECT_EQ(felt.size(), 1u);
    // The starting strength depends on the kind: 0.35 for light, 0.65 for medium and 1.0 for
    // heavy.
    EXPECT_FLOAT_EQ(Haptics::pulseIntensity(), 0.35f);
    Haptics::Heavy();  // a stronger one takes over
    EXPECT_FLOAT_EQ(Haptics::pulseIntensity(), 1.0f);
    Haptics::Light();  // a weaker one does not cut it short
    EXPECT_FLOAT_EQ(Haptics::pulseIntensity(), 1.0f);
    float previous = 1.0f;
    for (int i = 0; i < 6; ++i) {  // 0.1 s
        scene.Frame(1 / 60.0f);
        EXPECT_LT(Haptics::pulseIntensity(), previous);
        EXPECT_GT(Haptics::pulseIntensity(), 0.0f);
        previous = Haptics::pulseIntensity();
    }
    // Six frames so far make 0.1 s; two more make about 0.133 s, beyond the end of the fade.
    for (int i = 0; i < 2; ++i) scene.Frame(1 / 60.0f);  // past 0.12 s
    EXPECT_EQ(Haptics::pulseIntensity(), 0.0f);
}

TEST_F(HapticsTest, NoBackendAtAllStillPulses) {
    Haptics::Medium();
    EXPECT_FLOAT_EQ(Haptics::pulseIntensity(), 0.65f);
}

TEST(HapticsSdlBackend, ReportsNoDeviceWhenNoneIsConnected) {
    HapticsSdlBackend sdl;
    // With real hardware attached the impulse could succeed, so the expectation below would not
    // apply.
    if (!sdl.deviceName().empty()) GTEST_SKIP() << "a rumble device is connected: " << sdl.deviceName();
    EXPECT_FALSE(sdl.Impulse(HapticKind::Heavy));
}

}  // namespace
}  // namespace engine
