// Keys and pad buttons standing in for the finger: what the game's touch surface and key
// listeners receive for a sequence of presses and releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputButtons.h"
#include "platform/input/InputEvent.h"

using engine::Input;
using engine::InputButton;
using engine::InputButtons;
using engine::InputEvent;
using engine::Key;
using engine::PointerEvent;

namespace {
// Globals, because the submit router is passed as a plain function pointer and cannot capture the
// fixture.
bool g_boxOpen = false;
int g_submits = 0;
// The return value says whether the press was taken. With no box open it is refused, and the press
// goes on to become the finger.
bool SubmitWhenBoxOpen() {
    if (!g_boxOpen) return false;
    ++g_submits;
    return true;
}

struct Step {
    InputButton button;
    bool down;
    bool boxOpen = false;  // a message box with a default button is open before this step
};
struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string expected;  // what the game saw: D/U finger down/up, B back, P pause, S submit
};

class InputButtonsTest : public ::testing::Test {
protected:
    std::string seen;
    void SetUp() override { Fresh(); }
    // Runs before each test and again before each case. The listeners go in after the Reset, which
    // must have dropped the earlier ones: if they stayed, the second case would record every
    // letter twice.
    void Fresh() {
        Input::Reset();
        seen.clear();
        g_boxOpen = false;
        g_submits = 0;
        Input::onUnclaimedPointer.AddListener([this](const PointerEvent& e) { seen += e.down ? 'D' : 'U'; });
        Input::onKey.AddListener([this](Key k) {
            // A key other than these two shows up as '?', so it fails the comparison instead of
            // passing unseen.
            seen += k == Key::Back ? 'B' : k == Key::Pause ? 'P' : '?';
        });
        InputButtons::SetSubmitRouter(&SubmitWhenBoxOpen);
    }
    // Input's state is static, and the listeners hold this fixture's address, so they must be gone
    // before the fixture is destroyed.
    void TearDown() override { Input::Reset(); }
};
}  // namespace

TEST_F(InputButtonsTest, FingerButtonsBackPauseAndTheDefaultButton) {
    using B = InputButton;
    // In the "DSU" case space puts the finger down (D), then enter goes to the open box (S).
    // Enter's release gives nothing, because its press never reached the finger. Space's release
    // lifts the finger (U) even though the box is still open: where a press went decides what its
    // release does.
    const Case cases[] = {
        {"space holds the finger", {{B::Space, true}, {B::Space, false}}, "DU"},
        {"enter holds the finger", {{B::Enter, true}, {B::Enter, false}}, "DU"},
        {"pad A holds the finger", {{B::PadA, true}, {B::PadA, false}}, "DU"},
        {"a repeated press is one press", {{B::Space, true}, {B::Space, true}, {B::Space, false}}, "DU"},
        {"a release of nothing held is nothing", {{B::Enter, false}}, ""},
        {"two keys are one finger: down at the first, up at the last",
         {{B::Space, true}, {B::PadA, true}, {B::Space, false}, {B::PadA, false}},
         "DU"},
        {"pad B is back, on the press only", {{B::PadB, true}, {B::PadB, false}}, "B"},
        {"start is pause, on the press only", {{B::PadStart, true}, {B::PadStart, false}}, "P"},
        {"with a message box open enter presses its default button",
         {{B::Enter, true, true}, {B::Enter, false, true}},
         "S"},
        {"the release of a press that went to the box does not lift the finger",
         {{B::PadA, true, true}, {B::PadA, false, false}},
         "S"},
        {"a box opening while the finger is held: the next key presses the box",
         {{B::Space, true}, {B::Enter, true, true}, {B::Enter, false, true}, {B::Space, false, true}},
         "DSU"},
        {"back and pause ignore the message box", {{B::PadB, true, true}, {B::PadStart, true, true}}, "BP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        for (const Step& s : c.steps) {
            // Set before the Push, so the router sees this step's box whether it is asked during
            // the Push or during the Dispatch.
            g_boxOpen = s.boxOpen;
            InputButtons::Push(s.button, s.down);
            Input::Dispatch();  // one step per frame
            // Submits are counted, not flagged, so two for one press would show as "SS". They are
            // added after the Dispatch and so stand behind the step's other letters.
            seen += std::string(static_cast<std::size_t>(g_submits), 'S');
            g_submits = 0;
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(InputButtonsTest, TheFingerPressLandsWhereThePointerIsAndLeavesThePointerUp) {
    std::vector<PointerEvent> events;
    // A second listener beside the fixture's, since the fixture keeps only a letter and this test
    // needs the position. It refers to a local, so nothing may be dispatched after the test body
    // ends.
    Input::onUnclaimedPointer.AddListener([&](const PointerEvent& e) { events.push_back(e); });
    Input::MovePointer({120, 640});
    InputButtons::Push(InputButton::Space, true);
    Input::Dispatch();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].screen, glm::vec2(120, 640));
    EXPECT_TRUE(InputButtons::fingerHeld());
    EXPECT_TRUE(InputButtons::held(InputButton::Space));
    // The finger and the pointer are separate states: the key press reaches the game as a pointer
    // event, but pointerDown stays false.
    EXPECT_FALSE(Input::pointerDown()) << "menus stay pointer-driven: the mouse button is not pressed";
}

// Focus and Quit are refused by Deliver, which the caller learns from the false. The other three
// end up in Input's queues and come out at the Dispatch: D from the pointer, B from the key, P
// from the pad's Start.
TEST_F(InputButtonsTest, InputEventsReachTheQueuesTheDriverWouldFill) {
    std::vector<InputEvent> frame(5);
    frame[0].type = InputEvent::Type::PointerDown;
    frame[0].position = {10, 900};
    frame[1].type = InputEvent::Type::Key;
    frame[1].code = static_cast<std::int32_t>(Key::Back);
    frame[2].type = InputEvent::Type::ButtonDown;
    frame[2].code = static_cast<std::int32_t>(InputButton::PadStart);
    frame[3].type = InputEvent::Type::Focus;
    frame[4].type = InputEvent::Type::Quit;
    std::vector<bool> delivered;
    for (const InputEvent& e : frame) delivered.push_back(e.Deliver());
    EXPECT_EQ(delivered, (std::vector<bool>{true, true, true, false, false}))
        << "focus and quit are the driver's";
    Input::Dispatch();
    EXPECT_EQ(seen, "DBP");
    // A real pointer press does set pointerDown, unlike the button press in the test above.
    EXPECT_TRUE(Input::pointerDown());
}
