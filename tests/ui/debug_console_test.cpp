/*
 * Checks the debug console and the overlay of run values on a started UiWorld, first as a release
 * build, then as a development build. Lines go in through OutTo's static calls and land in the
 * console held by OutTo::_instance; the tests read back its channel texts, its buttons and the
 * text on view. The overlay is fed through Data's static fields instead and needs frames to pick
 * them up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "ui/CanvasController.h"
#include "ui/OutTo.h"

namespace {

using uitest::StartOptions;
using uitest::TraceFile;
using uitest::UiWorld;

TEST(DebugConsole, AReleaseBuildHasNoneAndDropsEveryLine) {
    UiWorld w;
    TraceFile trace;
    w.Start({.dev = false});
    w.Run(0.5f);
    EXPECT_EQ(w.scene->FindObjectOfType<OutTo>(true), nullptr);
    EXPECT_EQ(w.scene->FindObjectOfType<CanvasController>(true), nullptr);
    EXPECT_FALSE(OutTo::IsHaveInstanced());
    OutTo::Out(0, "x");
    OutTo::SelectChannel(3);
    OutTo::Clear();
    // The trace still keeps the lines for the record.
    EXPECT_EQ(trace.Lines("debug").back()["text"], "x");
}

class DevConsole : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests use `out` without a
    // null check.
    void SetUp() override {
        w.Start({.dev = true});
        w.Run(0.2f);
        out = OutTo::_instance;
        ASSERT_NE(out, nullptr);
    }
    // Reads from `out`, so it follows a test that swaps in another console. Labels come in the
    // order of the row's children.
    std::vector<std::string> ButtonLabels() const {
        std::vector<std::string> labels;
        const engine::Transform& row = out->m_buttons->transform();
        for (int i = 0; i < row.childCount(); ++i)
            labels.push_back(
                row.GetChild(i)->gameObject().GetComponentInChildren<engine::Text>(true)->text());
        return labels;
    }
    UiWorld w;
    OutTo* out = nullptr;
};

TEST_F(DevConsole, IsTheHubsRegisteredCloneWithTheStartLinesOnChannelZero) {
    EXPECT_EQ(OutTo::m_instancedObj, out);
    EXPECT_EQ(out->transform().parent(), &w.hub->transform());
    // rfind with position 0 matches only at the very start, so this is a prefix check; what
    // follows "Anti CHEAT: " is left open.
    EXPECT_EQ(out->m_text->text().rfind("FIRST launch: True\nDAY: 0\nAnti CHEAT: ", 0), 0u);
    EXPECT_NE(w.scene->FindObjectOfType<CanvasController>(true), nullptr);
}

TEST_F(DevConsole, NewChannelsGetButtonsWithoutChangingTheView) {
    // A console created later takes the writes (the hub's registration stays).
    engine::GameObject* fresh =
        w.scene->Instantiate(*w.scene->FindTemplate("DebugConsole"), &w.hub->transform());
    // A name of its own lets the click path below reach this clone and not the hub's console.
    fresh->name("FreshConsole");
    out = fresh->GetComponent<OutTo>();
    ASSERT_EQ(OutTo::_instance, out);
    OutTo::Out(0, "zero");
    const std::string onView = out->m_text->text();
    EXPECT_EQ(onView, "zero\n");
    // Channel 0 is still on view, so this line is stored without being shown.
    OutTo::Out(22, "fb deps ok");
    EXPECT_EQ(out->m_text->text(), onView);
    // Texts for every channel up to 22, buttons only for 0 and 22.
    EXPECT_EQ(out->m_listStrings.size(), 23u);
    // Channel 21 lies in the gap and holds an empty text; 99 is past the 23 entries and reads as
    // empty too.
    EXPECT_EQ(out->GetStr(21), "");
    EXPECT_EQ(out->GetStr(22), "fb deps ok\n");
    EXPECT_EQ(out->GetStr(99), "");
    EXPECT_EQ(out->GetChannels(), (std::vector<int>{0, 22}));
    EXPECT_EQ(ButtonLabels(), (std::vector<std::string>{"0", "22"}));

    // Its button switches the view; a line on the channel on view shows at once.
    out->onClickShow();
    EXPECT_TRUE(out->m_core->activeSelf());
    ASSERT_TRUE(engine::EventSystem::current()->ClickPath("Canvas/FreshConsole/Core/Buttons/Channel22"));
    EXPECT_EQ(out->m_currChannel, 22);
    EXPECT_EQ(out->m_text->text(), "fb deps ok\n");
    OutTo::Out(22, "second");
    EXPECT_EQ(out->m_text->text(), "fb deps ok\nsecond\n");
    OutTo::Clear();
    EXPECT_EQ(out->m_text->text(), "");
    // Clear empties the view only; the channel keeps its lines.
    EXPECT_EQ(out->GetStr(22), "fb deps ok\nsecond\n");
    out->onClickShow();
    EXPECT_FALSE(out->m_core->activeSelf());
}

TEST_F(DevConsole, OverlayShowsTheRunValuesEveryQuarterSecond) {
    auto* cc = w.scene->FindObjectOfType<CanvasController>(true);
    Data::s_velocity = glm::vec3(1, 2.5f, -3.004f);
    // The nearest float lies just above 12.345, so two decimals give 12.35.
    Data::s_discanceInAir = 12.345f;
    Data::s_firstJumpFactor = 0.5f;
    Data::s_isGrounded = true;
    // Longer than the quarter-second period, so a refresh falls after the values were set.
    w.Run(0.3f);
    EXPECT_EQ(cc->_velocityText->text(), "velocity = (1.00, 2.50, -3.00)");
    EXPECT_EQ(cc->_discanceInAirText->text(), "distace = 12.35");
    EXPECT_EQ(cc->_jumpFactorText->text(), "jump factor = 0.50");
    EXPECT_EQ(cc->_isGrounded->text(), "grounded = True");
}

}  // namespace
