// Where the run's labels and signs land on screens from 9:16 to 9:21 and in landscape, measured
// as bounds on screen (UI rectangles, and world points through the game camera): each stays
// readable, and the jump label leaves the rider and the fuel bar free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "run/RunFixture.h"
#include "world/GameUI.h"
#include "world/LevelController.h"

namespace {

using runtest::RunFixture;

// One window size to lay the run out in. The portrait widths follow from a height of 960: 960 * 9
// / 19.5 gives 443 and 960 * 9 / 21 gives 411, both rounded down.
struct Screen {
    const char* name;
    float w, h;
};
const Screen kScreens[] = {
    {"9:16", 540, 960}, {"9:19.5", 443, 960}, {"9:21", 411, 960}, {"landscape", 960, 540}};

// Contains and Inside count the edges as in, while Overlaps does not: rectangles ending and
// starting at x = 100 touch without overlapping, yet a point at x = 100 is contained by both.
struct ScreenRect {
    glm::vec2 lo, hi;  // window pixels, origin bottom-left
    bool Contains(glm::vec2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
    bool Overlaps(const ScreenRect& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
    bool Inside(glm::vec2 size) const { return lo.x >= 0 && lo.y >= 0 && hi.x <= size.x && hi.y <= size.y; }
};

ScreenRect OnScreen(const engine::GameObject& go) {
    const engine::UiRect r = engine::RectTransform::Of(const_cast<engine::GameObject&>(go))->worldRect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// Screen size is static state that outlives the fixture, so it is put back to zero before the base
// class tears down.
class RunDisplayPlacement : public RunFixture {
protected:
    void TearDown() override {
        engine::Input::screenSize({0, 0});
        RunFixture::TearDown();
    }
    // Drops the depth, so a point behind the camera still yields a plausible pixel; a caller that
    // may meet one has to test for it first.
    glm::vec2 Project(const glm::vec3& world) const {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

TEST_F(RunDisplayPlacement, TheJumpLabelLeavesTheRiderAndTheFuelBarFree) {
    for (const Screen& sc : kScreens) {
        SCOPED_TRACE(sc.name);
        // Set before the game is built, so that the layout and the camera start out with this
        // size.
        engine::Input::screenSize({sc.w, sc.h});
        BuildGame(true);
        const GameUI& ui = *UIProc::Instance->m_gameUI;
        ASSERT_TRUE(RunUntil([&] { return ui.m_fxPerfect->activeInHierarchy(); }, 30));
        int frames = 0;
        // Ends when the label hides or after 120 frames, whichever comes first; the label is
        // measured anew each frame because it may move or scale while shown.
        for (; ui.m_fxPerfect->activeInHierarchy() && frames < 120; ++frames, Frame()) {
            const ScreenRect label = OnScreen(*ui.m_fxPerfect);
            EXPECT_TRUE(label.Inside({sc.w, sc.h})) << "frame " << frames;
            const glm::vec3 pelvis = Avatar().m_ragdollPelvis->position();
            // Three points stand in for the rider's body: with the pelvis at y = 5 they lie at
            // 4.4, 5 and 5.6.
            for (const glm::vec3& part :
                 {pelvis, pelvis + glm::vec3(0, 0.6f, 0), pelvis - glm::vec3(0, 0.6f, 0)})
                EXPECT_FALSE(label.Contains(Project(part))) << "frame " << frames << ": covers the rider";
            if (ui.m_fuelBar->activeInHierarchy())
                EXPECT_FALSE(label.Overlaps(OnScreen(*ui.m_fuelBar)))
                    << "frame " << frames << ": covers the bar";
        }
        // Without this, a label that vanished at once would pass with hardly any frame measured.
        EXPECT_GT(frames, 30);
        // Each screen gets its own game, so this one quits and is destroyed before the next pass
        // builds another.
        scene->ApplicationQuit();
        scene.reset();
    }
}

// The travelling distance board and the record flag's figures during the flight: the board's
// figures whole on screen and off the rider while he is up in the air (above 3 m), the record's
// figures never under the fuel bar.
TEST_F(RunDisplayPlacement, TheDistanceBoardAndTheRecordFiguresStayReadable) {
    for (const Screen& sc : kScreens) {
        SCOPED_TRACE(sc.name);
        engine::Input::screenSize({sc.w, sc.h});
        Stats::MaxFlyDistance(75);  // a record flag on the way
        BuildGame(true);
        const GameUI& ui = *UIProc::Instance->m_gameUI;
        LevelController& level = *LevelController::Instance;
        ASSERT_TRUE(RunUntil([&] { return level.m_currentFlySign && level.m_maxFlySign; }, 30));
        int boardFrames = 0, recordFrames = 0;
        // At most 720 frames, or until the run is over.
        for (int i = 0; i < 60 * 12 && !Data::s_isGameOver; ++i, Frame()) {
            engine::Transform* board = level.m_currentFlySign->transform().Find("Board");
            if (board && board->gameObject().activeInHierarchy() && Data::s_playerPosition.y > 3) {
                ++boardFrames;
                // The figures are taken as a 2.2 by 1 face centred 3 above the board's origin: an
                // origin at y = 0 puts them between 2.5 and 3.5.
                const glm::vec3 c = board->position() + glm::vec3(0, 3.0f, 0);
                const glm::vec2 left = Project(c - glm::vec3(1.1f, 0.5f, 0)),
                                right = Project(c + glm::vec3(1.1f, 0.5f, 0));
                for (const glm::vec2& p : {left, right})
                    EXPECT_TRUE(p.x >= 0 && p.x <= sc.w) << "board end at " << p.x << ", frame " << i;
                // Sorting each axis keeps lo below hi whichever corner projects further left or
                // lower; a reversed rectangle would contain nothing and the check below would pass
                // unnoticed.
                const ScreenRect face{glm::min(left, right), glm::max(left, right)};
                const glm::vec3 pelvis = Avatar().m_ragdollPelvis->position();
                for (const glm::vec3& part : {pelvis, pelvis + glm::vec3(0, 0.6f, 0)})
                    EXPECT_FALSE(face.Contains(Project(part))) << "the board covers the rider, frame " << i;
            }
            engine::Transform* record = level.m_maxFlySign->transform().Find("Record");
            if (record && ui.m_fuelBar->activeInHierarchy()) {
                // A zero or negative dot product with the camera's forward means the flag is
                // beside or behind the camera, where its projection is meaningless. The skip still
                // advances the frame, which happens in the loop header.
                const glm::vec3 to = record->position() - engine::Camera::main()->transform().position();
                if (glm::dot(to, engine::Camera::main()->transform().forward()) <= 0) continue;
                ++recordFrames;
                const glm::vec2 p = Project(record->position());
                EXPECT_FALSE(OnScreen(*ui.m_fuelBar).Contains(p)) << "under the bar, frame " << i;
            }
        }
        EXPECT_GT(boardFrames, 20);
        EXPECT_GT(recordFrames, 20);
        scene->ApplicationQuit();
        scene.reset();
        // Stats outlives the scene, so it is reset separately; the record of 75 is set again at
        // the top of the next pass.
        Stats::ResetInstance();
    }
}

}  // namespace
