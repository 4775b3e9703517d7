// The stored board and fitted parts: what every form of the two strings loads as, and what the
// board writes back.
#include <gtest/gtest.h>

#include "cosmetics/SkinChange.h"
#include "merge/InventorySaveManager.h"
#include "merge/MergeFixture.h"
#include "platform/render/TextMesh.h"

namespace {
using mergetest::MergeFixture;

struct BoardCase {
    const char* name;
    const char* stored;              // "inv" as found in the store
    std::vector<std::string> cells;  // what the first cells hold ("-" empty); the rest are empty
};

class InventorySave : public MergeFixture {};

TEST_F(InventorySave, AFreshProfileHasAnEmptyBoardAndLevelOnePartsOnTheBike) {
    StartGame();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Cell(i), "-");
    for (int kind = 0; kind < 3; ++kind) {
        ASSERT_NE(Board().FittedItem(kind), nullptr);
        EXPECT_EQ(Board().FittedItem(kind)->Level(), 0);
        EXPECT_FALSE(Board().FittedItem(kind)->gameObject().activeSelf()) << "fitted parts are on the bike";
    }
    // Nothing has been moved, so the save is asked for directly. It writes all twelve cells, the
    // empty ones as "-1:-1".
    Board().Save();
    EXPECT_EQ(Stored(), BoardOf({}));
    EXPECT_EQ(StoredFitted(), "0:0|1:0|2:0");
}

TEST_F(InventorySave, BoardTextsLoadEntryByEntry) {
    // A bad entry empties its own cell and the later ones keep their places: "x:1|1:1" leaves cell
    // 0 empty and puts "1:1" on cell 1. An unreadable kind drops the entry, while a missing or
    // unreadable level loads as 0, so "1:2x" becomes "1:0". A level that is a number but out of
    // range drops the entry, even 2147483648, one more than a 32-bit int holds. The exception is
    // -1, which loads as 0.
    const BoardCase cases[] = {
        {"round trip",
         "2:1|-1:-1|0:0|1:4|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|2:3",
         {"2:1", "-", "0:0", "1:4", "-", "-", "-", "-", "-", "-", "-", "2:3"}},
        {"fewer entries than cells", "1:2|0:0", {"1:2", "0:0", "-"}},
        {"more entries than cells",
         "0:1|0:1|0:1|0:1|0:1|0:1|0:1|0:1|0:1|0:1|0:1|0:1|2:2|2:2",
         {"0:1", "0:1", "0:1", "0:1", "0:1", "0:1", "0:1", "0:1", "0:1", "0:1", "0:1", "0:1"}},
        {"unreadable kind dropped alone", "x:1|1:1|:|2:0", {"-", "1:1", "-", "2:0"}},
        {"kind without a template dropped", "7:1|1:1|-3:0", {"-", "1:1", "-"}},
        {"level out of range dropped", "0:9|0:-5|0:2147483648|2:4", {"-", "-", "-", "2:4"}},
        {"unreadable level keeps level 1", "1:zz|2|0:-1", {"1:0", "2:0", "0:0"}},
        {"junk after a number", "1:2x|1 :2|2:1", {"1:0", "-", "2:1"}},
        {"empty text", "", {"-", "-"}},
        {"separators only", "||||", {"-", "-", "-", "-", "-"}},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        StartGame(c.stored);
        for (int i = 0; i < 12; ++i) {
            const std::string want =
                i < static_cast<int>(c.cells.size()) ? c.cells[static_cast<std::size_t>(i)] : "-";
            EXPECT_EQ(Cell(i), want) << "cell " << i;
        }
        int parts = 0;
        for (const std::string& cell : c.cells) parts += cell != "-";
        // With fourteen entries for twelve cells this must be 12, so the two extra ones may not
        // leave part objects behind.
        EXPECT_EQ(LooseParts(), parts) << "no part beyond what the text holds";
        if (parts > 0) {
            // What a readable board writes back reads the same again.
            Board().Save();
            const std::string saved = Stored();
            scene->ApplicationQuit();
            scene.reset();
            // The store is not cleared here, so the second game also starts from the fitted parts
            // that Save wrote. The text it loads is the tidied one: "1:2x" comes back as "1:0".
            StartGame(saved.c_str());
            for (int i = 0; i < 12; ++i) {
                const std::string want =
                    i < static_cast<int>(c.cells.size()) ? c.cells[static_cast<std::size_t>(i)] : "-";
                EXPECT_EQ(Cell(i), want) << "reloaded cell " << i;
            }
        }
        scene->ApplicationQuit();
        scene.reset();
    }
}

TEST_F(InventorySave, FittedPartsCountOnlyUnderTheirOwnKind) {
    struct Case {
        const char* stored;
        int levels[3];
    } const cases[] = {
        {"0:3|1:2|2:4", {3, 2, 4}},
        {"1:2|0:3|2:1", {0, 0, 1}},   // filed under the wrong positions: level 1 parts instead
        {"0:1", {1, 0, 0}},           // missing entries
        {"0:x|1:9|2:-2", {0, 0, 0}},  // unreadable and out of range
        {"garbage", {0, 0, 0}},
    };
    // An entry counts only where its position equals its kind. In "1:2|0:3|2:1" the first two are
    // swapped, so kinds 0 and 1 fall back to level 0 and just the wheels keep their level 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.DeleteAll();
        StartGame(nullptr, c.stored);
        for (int kind = 0; kind < 3; ++kind) {
            ASSERT_NE(Board().FittedItem(kind), nullptr);
            EXPECT_EQ(Board().FittedItem(kind)->ID(), kind);
            EXPECT_EQ(Board().FittedItem(kind)->Level(), c.levels[kind]);
            EXPECT_EQ(SkinChange::Instance->BikePartLevel(kind), c.levels[kind]) << "the bike shows it";
        }
        Board().Save();
        // The save writes the levels in use, not the text that was loaded, so "garbage" is
        // replaced by "0:0|1:0|2:0".
        EXPECT_EQ(StoredFitted(), "0:" + std::to_string(c.levels[0]) + "|1:" + std::to_string(c.levels[1]) +
                                      "|2:" + std::to_string(c.levels[2]));
        scene->ApplicationQuit();
        scene.reset();
    }
}

TEST(InventoryItemRule, MergesOnlyEqualPartsBelowTheTop) {
    struct Case {
        int kindA, levelA, kindB, levelB, maxLevel;
        bool merges;
    } const cases[] = {
        {2, 3, 2, 3, 4, true},  {2, 4, 2, 4, 4, false}, {0, 0, 0, 0, 4, true},
        {0, 1, 1, 1, 4, false}, {1, 1, 1, 2, 4, false}, {1, 2, 1, 2, 2, false},
    };
    // Kind and level must both match, and the level must be below the maximum: 3 with 3 merges
    // under a maximum of 4, 4 with 4 does not. The last row stops at level 2 because its maximum
    // is 2, which shows that the limit comes from the item and is not a fixed 4.
    for (const Case& c : cases) {
        InventoryItem a, b;
        a.m_id = c.kindA;
        a.Level(c.levelA);
        a.m_maxLevel = c.maxLevel;
        b.m_id = c.kindB;
        b.Level(c.levelB);
        EXPECT_EQ(InventoryItem::CanMerge(a, b), c.merges)
            << c.kindA << ":" << c.levelA << " with " << c.kindB << ":" << c.levelB;
    }
}

}  // namespace

namespace {
TEST_F(InventorySave, SelectLevelClampsToTheModelsThereAre) {
    StartGame(BoardOf({"0:0"}).c_str());
    InventoryItem* part = Board().slots()[0]->Item();
    ASSERT_NE(part, nullptr);
    const struct {
        int asked, level;
        const char* shown;
    } cases[] = {{7, 4, "5"}, {-2, 0, "1"}, {2, 2, "3"}};
    // Levels stay within 0 to 4 and the label shows one more than the level: asking for 7 gives
    // level 4 and "5", asking for -2 gives level 0 and "1".
    for (const auto& c : cases) {
        part->SelectLevel(c.asked, true);
        EXPECT_EQ(part->Level(), c.level);
        EXPECT_EQ(part->m_txtLevel->text(), c.shown);
        engine::Transform& models = part->m_container->transform();
        // Checks every model, because the one shown before must be switched off when the new one
        // comes on.
        for (int i = 0; i < models.childCount(); ++i)
            EXPECT_EQ(models.GetChild(i)->gameObject().activeSelf(), i == c.level) << "model " << i;
    }
}
}  // namespace
