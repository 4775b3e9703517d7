// Pointer and key dispatch: the router first, the game's touch surfaces after.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptHooks.h"

using engine::Input;
using engine::Key;
using engine::PointerEvent;

namespace {
// The router is a plain function; it claims presses in the top half of the screen.
std::vector<PointerEvent> g_routed;
// Records the event before deciding, so g_routed holds what was offered, claimed or not. Screen y
// grows downwards, so a y below 480 is the upper half of a screen 960 high.
bool TopHalfRouter(const PointerEvent& e) {
    g_routed.push_back(e);
    return e.screen.y < 480;
}

struct InputTest : ::testing::Test {
    std::vector<PointerEvent> unclaimed;
    std::vector<Key> keys;
    void SetUp() override {
        Input::Reset();
        // This list is the test's own global, so it has to be cleared by hand between tests.
        g_routed.clear();
        Input::onUnclaimedPointer.AddListener([this](const PointerEvent& e) { unclaimed.push_back(e); });
        Input::onKey.AddListener([this](Key k) { keys.push_back(k); });
    }
    void TearDown() override { Input::Reset(); }
};
}  // namespace

TEST_F(InputTest, RouterClaimsFirstAndTheRestGoToTheGame) {
    Input::SetRouter(&TopHalfRouter);
    // All three events are offered to the router. It claims the two at y = 100 and lets the one at
    // 900 through, so the game sees a single press.
    Input::PushPointer(true, {100, 100});  // claimed
    Input::PushPointer(false, {100, 100});
    Input::PushPointer(true, {100, 900});  // not claimed
    EXPECT_TRUE(g_routed.empty()) << "nothing is delivered before Dispatch";
    Input::Dispatch();
    EXPECT_EQ(g_routed.size(), 3u);
    ASSERT_EQ(unclaimed.size(), 1u);
    EXPECT_TRUE(unclaimed[0].down);
    EXPECT_EQ(unclaimed[0].screen, glm::vec2(100, 900));
    EXPECT_TRUE(Input::pointerDown());

    // The release at y = 100 is one the router would have claimed. With none set it reaches the
    // game and brings its count to 2.
    Input::SetRouter(nullptr);
    Input::PushPointer(false, {100, 100});
    Input::Dispatch();
    EXPECT_EQ(unclaimed.size(), 2u) << "without a router every press goes to the game";
    EXPECT_FALSE(Input::pointerDown());
}

TEST_F(InputTest, MovesAreNotPresses) {
    Input::SetRouter(&TopHalfRouter);
    Input::MovePointer({10, 700});  // idle move: only the position changes
    // The position is readable at once, without a Dispatch; presses wait for one.
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 700));
    Input::PushPointer(true, {20, 700});
    Input::MovePointer({30, 710});
    Input::MovePointer({40, 720});
    Input::PushPointer(true, {45, 725});  // a repeated press while held is a move too
    Input::Dispatch();
    // One press and three moves were pushed, and only the press reaches the router and the game.
    // The repeated press at (45, 725) still updates the position.
    ASSERT_EQ(unclaimed.size(), 1u);
    EXPECT_EQ(g_routed.size(), 1u);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(45, 725));

    Input::MovePointer({50, 730});
    Input::PushPointer(false, {60, 740});
    Input::Dispatch();
    ASSERT_EQ(unclaimed.size(), 2u);
    EXPECT_FALSE(unclaimed[1].down);
    // The release carries its own position, not that of the move before it.
    EXPECT_EQ(unclaimed[1].screen, glm::vec2(60, 740));
    Input::Dispatch();
    EXPECT_EQ(unclaimed.size(), 2u) << "the queue is emptied by Dispatch";
}

TEST_F(InputTest, KeysAndScrollLastOneFrame) {
    Input::PushKey(Key::Back);
    Input::PushKey(Key::Screenshot);
    Input::Scroll(2);
    Input::Scroll(-0.5f);
    Input::Dispatch();
    EXPECT_EQ(keys, (std::vector<Key>{Key::Back, Key::Screenshot}));
    // Scroll steps within a frame add up, 2 - 0.5 = 1.5. The next Dispatch starts again from zero.
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 1.5f);
    Input::Dispatch();
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(Input::scrollDelta(), 0.0f);
}

TEST_F(InputTest, ScriptHooksAnswerOnlyWhenInstalled) {
    // The hooks are static and could be left over from elsewhere, so both are emptied first to
    // test the case with nothing installed.
    engine::ScriptHooks::click = nullptr;
    engine::ScriptHooks::ad = nullptr;
    EXPECT_FALSE(engine::ScriptHooks::Click("Canvas/Play"));
    engine::ScriptHooks::Ad(true);  // no overlay: nothing happens
    std::string clicked;
    // Starts at -1, which the hook cannot write, so a hook that was not called differs from one
    // called with false.
    int watched = -1;
    // Click passes the hook's answer back to its caller. The path is copied into a string, as a
    // string_view does not own its text.
    engine::ScriptHooks::click = [&](std::string_view p) {
        clicked = p;
        return p == "Canvas/Play";
    };
    engine::ScriptHooks::ad = [&](bool w) { watched = w; };
    EXPECT_TRUE(engine::ScriptHooks::Click("Canvas/Play"));
    EXPECT_FALSE(engine::ScriptHooks::Click("Canvas/Nope"));
    // The refused path was seen by the hook too: the false came from the hook and not from a check
    // before it.
    EXPECT_EQ(clicked, "Canvas/Nope");
    engine::ScriptHooks::Ad(false);
    EXPECT_EQ(watched, 0);
    // Both hooks hold references to this test's locals, so they must be removed before the test
    // returns.
    engine::ScriptHooks::click = nullptr;
    engine::ScriptHooks::ad = nullptr;
}

// What a frame reports about presses: a drag over several frames, and a tap that goes down and
// up inside one frame, which must still show both edges.
TEST_F(InputTest, PressAndReleaseEdgesOfEachFrame) {
    struct Frame {
        std::vector<std::pair<bool, glm::vec2>> events;  // (down, position); moves repeat the state
        bool pressed, released, held;
        glm::vec2 pointer, screenPoint;
    };
    // Screen points count y from the bottom, so the height has to be known first: a pointer y of
    // 900 becomes 960 - 900 = 60.
    Input::screenSize({540, 960});
    // An edge lasts one frame. The second frame pushes "down" twice while already held, which is a
    // drag and no new press; the third has no events and keeps the state. The tap in the fifth
    // sets both edges, yet held is false, because it tells the state at the end of the frame.
    const Frame frames[] = {
        {{{true, {100, 900}}}, true, false, true, {100, 900}, {100, 60}},
        {{{true, {120, 880}}, {true, {150, 850}}}, false, false, true, {150, 850}, {150, 110}},
        {{}, false, false, true, {150, 850}, {150, 110}},
        {{{false, {160, 840}}}, false, true, false, {160, 840}, {160, 120}},
        {{{true, {300, 200}}, {false, {310, 210}}}, true, true, false, {310, 210}, {310, 750}},
        {{}, false, false, false, {310, 210}, {310, 750}},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        const Frame& f = frames[i];
        for (const auto& [down, at] : f.events) Input::PushPointer(down, at);
        // Dispatched even when the frame has no events, since that is what clears the edges of the
        // frame before.
        Input::Dispatch();
        EXPECT_EQ(Input::GetPointerDown(), f.pressed) << "frame " << i;
        EXPECT_EQ(Input::GetPointerUp(), f.released) << "frame " << i;
        EXPECT_EQ(Input::pointerDown(), f.held) << "frame " << i;
        EXPECT_EQ(Input::pointerPosition(), f.pointer) << "frame " << i;
        EXPECT_EQ(Input::pointerScreenPoint(), f.screenPoint) << "frame " << i;
    }
    EXPECT_EQ(Input::pressPosition(), glm::vec2(300, 200)) << "the tap's press, not its release";
    // The press was at y = 200, so its screen point is 960 - 200 = 760; the release at 210 would
    // give 750.
    EXPECT_EQ(Input::pressScreenPoint(), glm::vec2(300, 760));
}
