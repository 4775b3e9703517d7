// The board under the finger: pick up, drag, drop, merge, swap, fit to the bike, buy onto a
// free cell; each change stored at once.
#include <gtest/gtest.h>

#include "cosmetics/SkinChange.h"
#include "merge/MergeFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {
using mergetest::MergeFixture;

class BoardDrag : public MergeFixture {};

TEST_F(BoardDrag, DropsMergesAndSwaps) {
    struct Case {
        // Entries read kind:level with levels counted from zero, so "1:2" is kind 1 at its third
        // level.
        const char* name;
        std::vector<std::string> board;
        int from, to;
        // An empty atTo skips the target check. The row that drops a part on its own cell needs
        // this, as atFrom already covers that cell.
        std::string atFrom, atTo;  // afterwards
    } const cases[] = {
        {"onto a free cell", {"1:2"}, 0, 5, "-", "1:2"},
        {"back onto its own cell", {"1:2"}, 0, 0, "1:2", ""},
        {"equal parts, level 1", {"0:0", "0:0"}, 0, 1, "-", "0:1"},
        {"equal parts, level 2", {"2:1", "2:1"}, 0, 1, "-", "2:2"},
        {"equal parts, level 3", {"1:2", "1:2"}, 0, 1, "-", "1:3"},
        {"equal parts, level 4 to the last", {"2:3", "2:3"}, 1, 0, "-", "2:4"},
        {"equal parts at the last level swap", {"2:4", "2:4"}, 0, 1, "2:4", "2:4"},
        {"same kind, other level", {"0:1", "0:2"}, 0, 1, "0:2", "0:1"},
        {"other kind, same level", {"0:1", "1:1"}, 0, 1, "1:1", "0:1"},
        {"from an empty cell nothing moves", {"-1:-1", "1:1"}, 0, 1, "-", "1:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // StartGame writes just the keys it is given, so without this the fitted parts saved by
        // one row would carry over into the next.
        prefs.DeleteAll();
        StartGame(BoardOf(c.board).c_str());
        Open();
        // For two "0:0" parts dragged from 0 to 1, cell 0 ends up empty and cell 1 holds "0:1".
        // Two "2:4" parts are at the top level, so they trade places and both cells read as
        // before.
        DragCell(c.from, c.to);
        EXPECT_EQ(Cell(c.from), c.atFrom);
        if (!c.atTo.empty()) EXPECT_EQ(Cell(c.to), c.atTo);
        // The store holds what the board shows, and the board shows every part it holds.
        std::string lying;
        int parts = 0;
        for (int i = 0; i < 12; ++i) {
            if (i) lying += '|';
            const std::string cell = Cell(i);
            // Cell() reports an empty cell as "-", while the stored text uses "-1:-1", so the mark
            // is translated before the two are compared.
            lying += cell == "-" ? "-1:-1" : cell;
            parts += cell != "-";
        }
        EXPECT_EQ(Stored(), lying);
        // Counts the active part objects themselves, so a part used up in a merge but left lying
        // on the board shows up as one too many.
        EXPECT_EQ(LooseParts(), parts);
        scene->ApplicationQuit();
        scene.reset();
    }
}

TEST_F(BoardDrag, ReleasedBesideTheBoardThePartGoesBack) {
    StartGame(BoardOf({"1:3", "-1:-1", "2:0"}).c_str());
    Open();
    const std::string before = BoardOf({"1:3", "-1:-1", "2:0"});
    // This point is to the side of the plate, so neither a cell nor the bike is there to take the
    // part.
    Drag(CellPoint(0), OffBoardPoint());
    EXPECT_EQ(Cell(0), "1:3");
    EXPECT_EQ(Stored(), before) << "stored unchanged";
    EXPECT_EQ(Board().DraggedItem(), nullptr);
}

TEST_F(BoardDrag, FitsEachKindToTheBike) {
    struct Case {
        const char* name;
        std::string part;    // on cell 3
        const char* fitted;  // "inv_cur" before
        int kind, fittedLevel;
        std::string cellAfter;  // what cell 3 holds afterwards
    } const cases[] = {
        {"better frame", "0:2", "0:0|1:0|2:0", 0, 2, "0:0"},
        {"better handlebar", "1:3", "0:0|1:1|2:0", 1, 3, "1:1"},
        {"better wheels", "2:1", "0:0|1:0|2:0", 2, 1, "2:0"},
        {"equal wheels merge on the bike", "2:2", "0:0|1:0|2:2", 2, 3, "-"},
        {"equal frames at the last level swap", "0:4", "0:4|1:0|2:0", 0, 4, "0:4"},
        {"a worse part is fitted too", "1:0", "0:0|1:3|2:0", 1, 0, "1:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        StartGame(BoardOf({"-1:-1", "-1:-1", "-1:-1", c.part}).c_str(), c.fitted);
        Open();
        // A fitted part changes places with the one on the bike, whichever is better: "0:2" over
        // "0:0" leaves the old "0:0" on cell 3. Equal parts below the top merge instead, so "2:2"
        // over "2:2" gives level 3 on the bike and an empty cell.
        Drag(CellPoint(3), BikePoint(), 12);
        ASSERT_NE(Board().FittedItem(c.kind), nullptr);
        EXPECT_EQ(Board().FittedItem(c.kind)->Level(), c.fittedLevel);
        EXPECT_EQ(SkinChange::Instance->BikePartLevel(c.kind), c.fittedLevel) << "the avatar shows it";
        EXPECT_EQ(Cell(3), c.cellAfter);
        const std::string fitted = StoredFitted();
        // Each entry is three characters plus a separator, so kind k starts at k * 4: kind 2 is at
        // offset 8 of "0:0|1:0|2:3". This holds as long as kinds and levels have one digit.
        EXPECT_EQ(fitted.substr(static_cast<std::size_t>(c.kind) * 4, 3),
                  std::to_string(c.kind) + ":" + std::to_string(c.fittedLevel));
        // The next avatar (a new run) wears the same part.
        Game::Instance->Restart();
        Frames(3);
        EXPECT_EQ(SkinChange::Instance->BikePartLevel(c.kind), c.fittedLevel);
        scene->ApplicationQuit();
        scene.reset();
    }
}

TEST_F(BoardDrag, APressAndReleaseInOneFrameDropsThePartWhereItWas) {
    StartGame(BoardOf({"2:1"}).c_str());
    Open();
    // Both events are queued before a frame runs, so that one frame has to handle the pick-up and
    // the drop.
    engine::Input::PushPointer(true, CellPoint(0));
    engine::Input::PushPointer(false, CellPoint(0));
    Frame();
    EXPECT_EQ(Board().DraggedItem(), nullptr) << "the release in the same frame is not lost";
    Frames(30);
    EXPECT_EQ(Cell(0), "2:1");
}

TEST_F(BoardDrag, TheHiddenBoardIgnoresThePointer) {
    StartGame(BoardOf({"2:1"}).c_str());
    Open();
    Close();
    engine::Input::PushPointer(true, CellPoint(0));
    Frame();
    EXPECT_EQ(Board().DraggedItem(), nullptr);
    engine::Input::PushPointer(false, CellPoint(0));
    Frame();
    EXPECT_EQ(Cell(0), "2:1");
}

// The board rides on the camera rig: while hidden its cells are out of the physics world, so
// they are not moved through it every step; shown, the pointer finds them again.
TEST_F(BoardDrag, TheHiddenBoardsCellsAreOutOfThePhysicsWorld) {
    StartGame(BoardOf({"2:1"}).c_str());
    // Casts from half a unit above cell 0 to half a unit below it, with the board's own radius and
    // layer. It follows the cell's up axis instead of the world's, because the board turns with
    // the camera rig. A hit counts only if it is that very cell.
    const auto cellUnderCast = [&] {
        const engine::Transform& cell = Board().slots()[0]->transform();
        engine::RaycastHit hit;
        const glm::vec3 up = cell.up();
        return engine::Physics::SphereCast(cell.position() + up * 0.5f, Board().m_castRadius, -up, hit, 1.0f,
                                           Board().m_layer) &&
               hit.collider && &hit.collider->gameObject() == &Board().slots()[0]->gameObject();
    };
    // The board has not been opened yet, so this checks that its cells start outside the physics
    // world, not just that closing removes them.
    Frames(2);
    EXPECT_FALSE(cellUnderCast());
    Open();
    EXPECT_TRUE(cellUnderCast());
    Close();
    EXPECT_FALSE(cellUnderCast());
}

TEST_F(BoardDrag, ClosingThePanelMidDragPutsThePartBack) {
    StartGame(BoardOf({"2:1"}).c_str());
    Open();
    engine::Input::PushPointer(true, CellPoint(0));
    Frame();
    ASSERT_NE(Board().DraggedItem(), nullptr);
    // Eleven cells are empty at this point, yet nothing can be bought until the held part is put
    // down.
    EXPECT_FALSE(Board().HaveSlotToBuy()) << "no cell is free while a part is in the air";
    Close();
    // The finger lifts over cell 4 after the panel has closed. This late release must not drop the
    // part there, as closing has already returned it to cell 0.
    engine::Input::PushPointer(false, CellPoint(4));
    Frames(2);
    EXPECT_EQ(Cell(0), "2:1");
    EXPECT_EQ(Board().DraggedItem(), nullptr);
}

TEST_F(BoardDrag, BoughtPartsFillFreeCellsUntilTheBoardIsFull) {
    StartGame(BoardOf({"0:0", "0:0", "0:0", "0:0", "0:0", "0:0", "0:0", "0:0", "0:0"}).c_str());
    // Nine of the twelve cells are taken, so three purchases fit and the fourth must be refused.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Board().BuyNewPart());
    for (int i = 0; i < 12; ++i) EXPECT_NE(Cell(i), "-") << "cell " << i;
    EXPECT_FALSE(Board().BuyNewPart()) << "a full board";
    EXPECT_EQ(LooseParts(), 12);
    std::string stored = Stored();
    EXPECT_EQ(stored.find("-1:-1"), std::string::npos) << stored;
}

TEST_F(BoardDrag, TheSameSeedFillsTheSameCells) {
    auto fill = [this](std::uint64_t seed) {
        prefs.DeleteAll();
        // The seed is set before the game is built, so random draws made during start-up repeat as
        // well as those that choose the cells.
        engine::Random::InitState(seed);
        StartGame();
        for (int i = 0; i < 6; ++i) Board().BuyNewPart();
        const std::string board = Stored();
        scene->ApplicationQuit();
        scene.reset();
        return board;
    };
    const std::string a = fill(11), b = fill(11);
    EXPECT_EQ(a, b);
    bool differs = false;
    // One differing board is enough, and once it is found the remaining seeds are not run. Three
    // seeds are offered because a single one could give the same board by chance.
    for (std::uint64_t seed : {12u, 13u, 14u}) differs = differs || fill(seed) != a;
    EXPECT_TRUE(differs) << "the cells come from the seed, not a fixed order";
}

}  // namespace

namespace {
TEST_F(BoardDrag, TheCellUnderTheDraggedPartLightsUp) {
    StartGame(BoardOf({"2:1"}).c_str());
    Open();
    auto lit = [this] {
        std::vector<int> on;
        for (int i = 0; i < 12; ++i)
            if (Board().slots()[static_cast<std::size_t>(i)]->m_highlight->activeSelf()) on.push_back(i);
        return on;
    };
    engine::Input::PushPointer(true, CellPoint(0));
    Frame();
    for (int i = 0; i < 6; ++i) {
        engine::Input::PushPointer(true, CellPoint(6));
        Frame();
    }
    // Comparing the whole list also proves that no other cell is lit, including cell 0, where the
    // part came from.
    EXPECT_EQ(lit(), std::vector<int>{6});
    engine::Input::PushPointer(true, BikePoint());
    Frames(3);
    EXPECT_TRUE(lit().empty()) << "over the bike no cell is lit";
    // The part is brought back over cell 6 before the release, so the last check covers a
    // highlight that was on when the part was dropped.
    engine::Input::PushPointer(true, CellPoint(6));
    Frames(3);
    engine::Input::PushPointer(false, CellPoint(6));
    Frames(2);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(Cell(6), "2:1");
}
}  // namespace
