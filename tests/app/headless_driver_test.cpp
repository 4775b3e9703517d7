// The headless driver: simulated frames, script events at their frames, the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessDriver.h"
#include "app/Script.h"
#include "platform/core/Application.h"
#include "platform/core/FakeClock.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptHooks.h"

using liftoff::HeadlessDriver;
using liftoff::Script;

namespace {
// Runs the headless driver over a small scene with a fake clock and checks what listeners, hooks
// and components record, stamped with the frame count. The fixture keeps those records, and RunFor
// parses a script, builds a driver and returns the frames it ran. Input, Application, Clock and
// ScriptHooks are process-wide, so each test sets them up before its run and puts them back after,
// or its state would reach the next test.
struct PauseLog : engine::Component {
    std::vector<std::pair<long long, bool>> pauses;
    std::function<void()> onUpdate;
    void OnApplicationPause(bool p) override { pauses.push_back({engine::Time::frameCount, p}); }
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// EXPECT is used because ASSERT needs a function that returns void. A script that does not parse
// fails the test with the parser's message, and the run goes on with an empty script.
Script Parse(const std::string& text) {
    std::string err;
    auto s = Script::Parse(text, err);
    EXPECT_TRUE(s.has_value()) << err;
    return s ? *s : Script{};
}

struct DriverTest : ::testing::Test {
    engine::FakeClock clock{engine::DateTime(2026, 3, 1, 8, 0, 0), 100.0};
    engine::Scene scene;
    PauseLog* log = nullptr;
    std::vector<std::pair<long long, bool>> pointer;  // (frames run before dispatch, down)
    std::vector<std::string> clicks;
    std::vector<bool> ads;
    void SetUp() override {
        engine::Input::Reset();
        engine::Application::ResetQuit();
        engine::Clock::Install(&clock);
        log = scene.CreateGameObject("Log")->AddComponent<PauseLog>();
        engine::Input::onUnclaimedPointer.AddListener([this](const engine::PointerEvent& e) {
            pointer.push_back({engine::Time::frameCount, e.down});
            // This is the middle of a 540 by 960 screen, so scripts run through this fixture must
            // give no points of their own.
            EXPECT_EQ(e.screen, glm::vec2(270, 480)) << "script presses land mid-screen";
        });
        engine::ScriptHooks::click = [this](std::string_view p) {
            clicks.emplace_back(p);
            return p == "Canvas/Play";
        };
        engine::ScriptHooks::ad = [this](bool watch) { ads.push_back(watch); };
    }
    void TearDown() override {
        // The hooks capture the fixture and the installed clock is one of its members, so both are
        // withdrawn before it is destroyed.
        engine::ScriptHooks::click = nullptr;
        engine::ScriptHooks::ad = nullptr;
        engine::Input::Reset();
        engine::Application::ResetQuit();
        engine::Application::isFocused = true;
        engine::Clock::Install(nullptr);
    }
    // Each call makes a new driver on the same scene and clock, so a second call goes on from the
    // time the first reached, while the returned count starts again. At 60 frames a second an
    // action at 0.5 falls after 30 frames.
    long long RunFor(double seconds, const std::string& script) {
        HeadlessDriver::Settings s;
        s.fps = 60;
        s.maxSeconds = seconds;
        HeadlessDriver d(scene, clock, s);
        d.SetScript(Parse(script));
        return d.Run();
    }
};
}  // namespace

TEST_F(DriverTest, RunsSimulatedFramesAndMovesTheClock) {
    EXPECT_EQ(RunFor(2, ""), 120);
    EXPECT_EQ(engine::Time::frameCount, 120);
    EXPECT_NEAR(engine::Time::unscaledTime, 2.0f, 1e-4f);
    EXPECT_EQ(clock.LocalNow(), engine::DateTime(2026, 3, 1, 8, 0, 2));
    EXPECT_NEAR(clock.UptimeSeconds(), 102.0, 1e-6);
    // The last of the 120 frames began with 119 behind it, and 119/60 is 1.9833, one frame short
    // of the 2 s above.
    EXPECT_NEAR(engine::Time::realtimeSinceStartup, 2.0f - 1.0f / 60, 1e-4f)
        << "read at the start of each frame";
}

TEST_F(DriverTest, PointerActionsArriveBeforeTheirFrame) {
    RunFor(1, "0.75 up\n0 tap\n0.5 down\n");  // out of order on purpose
    // The tap at 0 presses before the first frame and releases one frame later; 0.5 s and 0.75 s
    // times 60 give 30 and 45.
    EXPECT_EQ(pointer,
              (std::vector<std::pair<long long, bool>>{{0, true}, {1, false}, {30, true}, {45, false}}));
}

TEST_F(DriverTest, PauseResumeClockRebootClickAndAds) {
    RunFor(3,
           "0.5 pause\n1 resume\n"
           "1.5 clock -86400\n2 reboot\n"
           "2.1 click Canvas/Play\n2.2 click Nowhere\n2.3 ad-watch\n2.4 ad-close\n");
    // The pause is due after 30 frames and the component hears of it in frame 31; the resume, due
    // after 60, is heard in frame 61.
    EXPECT_EQ(log->pauses, (std::vector<std::pair<long long, bool>>{{31, true}, {61, false}}))
        << "delivered at the end of the frame that follows the action";
    EXPECT_TRUE(engine::Application::isFocused);
    EXPECT_EQ(clock.LocalNow(), engine::DateTime(2026, 2, 28, 8, 0, 3)) << "a day back, three seconds on";
    // The reboot sets the uptime to 5 s and the last second of the run adds 1, without moving the
    // date checked above.
    EXPECT_NEAR(clock.UptimeSeconds(), 5.0 + 1.0, 1e-6) << "rebooted at 2 s";
    EXPECT_EQ(clicks, (std::vector<std::string>{"Canvas/Play", "Nowhere"}));
    EXPECT_EQ(ads, (std::vector<bool>{true, false}));
}

TEST_F(DriverTest, QuitEndsTheRun) {
    // The quit stops the run at 30 of the 600 frames that 10 s allow, so the tap due at 0.6 s is
    // not sent.
    EXPECT_EQ(RunFor(10, "0.5 quit\n0.6 tap\n"), 30);
    EXPECT_TRUE(pointer.empty());

    int updates = 0;
    log->onUpdate = [&] {
        if (++updates == 10) engine::Application::Quit();
    };
    EXPECT_EQ(RunFor(10, ""), 10) << "the game asking to quit ends the run after that frame";
}

// Pointer actions at points and drags between paths, as the input sees them frame by frame.
TEST(DriverPointer, PointsAndDragsReachTheInputFrameByFrame) {
    engine::FakeClock clock{engine::DateTime(2026, 3, 1, 8, 0, 0), 100.0};
    engine::Clock::Install(&clock);
    engine::Input::Reset();
    engine::Scene scene;
    struct Seen {
        long long frame;
        bool down;
        glm::vec2 at;
    };
    std::vector<Seen> seen;
    std::vector<glm::vec2> held;
    engine::Input::onUnclaimedPointer.AddListener([&](const engine::PointerEvent& e) {
        seen.push_back({engine::Time::frameCount, e.down, e.screen});
    });
    struct Watch : engine::Component {
        std::vector<glm::vec2>* held = nullptr;
        void Update() override {
            if (engine::Input::pointerDown()) held->push_back(engine::Input::pointerPosition());
        }
    };
    scene.CreateGameObject("Watch")->AddComponent<Watch>()->held = &held;
    engine::ScriptHooks::locate = [](std::string_view path, glm::vec2& at) {
        if (path != "Board/Cell") return false;
        at = {100, 800};
        return true;
    };
    HeadlessDriver::Settings settings;
    settings.maxSeconds = 2;
    settings.screenWidth = 1080;  // twice the logical screen
    settings.screenHeight = 1920;
    HeadlessDriver d(scene, clock, settings);
    d.SetScript(
        Parse("0 down 10 20\n0.1 move 30 40\n0.2 up 50 60\n"
              "0.5 drag Board/Cell 270,100\n0.5 drag Nowhere 1,1\n0.5 drag 10,10 20,20\n"));
    d.Run();
    engine::ScriptHooks::locate = nullptr;
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[0].at, glm::vec2(20, 40)) << "logical points scale to the screen";
    EXPECT_EQ(seen[1].at, glm::vec2(100, 120));
    EXPECT_FALSE(seen[1].down);
    EXPECT_EQ(held.front(), glm::vec2(20, 40));
    // A move raises no event of its own, as seen goes from the press straight to the release. It
    // is looked for among the polled positions, where 30, 40 doubles to 60, 80.
    EXPECT_NE(std::find(held.begin(), held.end(), glm::vec2(60, 80)), held.end()) << "the move";
    // The drag: down on the path's point, up at its end a dozen frames later; the drag that
    // finds nothing is skipped and the next waits for the first to end.
    EXPECT_TRUE(seen[2].down);
    // A located point is taken as screen units and stays 100, 800, while the written end 270, 100
    // doubles to 540, 200.
    EXPECT_EQ(seen[2].at, glm::vec2(100, 800));
    EXPECT_FALSE(seen[3].down);
    EXPECT_EQ(seen[3].at, glm::vec2(540, 200));
    EXPECT_EQ(seen[3].frame - seen[2].frame, liftoff::PointerGesture::kFrames + 1);
    EXPECT_TRUE(seen[4].down);
    EXPECT_EQ(seen[4].at, glm::vec2(20, 20));
    EXPECT_GT(seen[4].frame, seen[3].frame);
    EXPECT_EQ(seen[5].at, glm::vec2(40, 40));
    engine::Input::Reset();
    engine::Clock::Install(nullptr);
}
