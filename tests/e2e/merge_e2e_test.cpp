// The merge workshop through the liftoff binary: a scripted visit with drags between board cells
// and onto the bike, and the autoplay bot using the workshop over a hundred runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BinaryRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class MergeE2E : public e2etest::BinaryRun {};

TEST_F(MergeE2E, AScriptedVisitTakesTheFreePartAndFitsItByDragging) {
    // The panel slides in at 1.5 s; the free part lands on a cell the seed picks, so the script
    // drags every cell in turn onto the bike: only the one with the part does anything.
    std::string script = "1.5 click Canvas/MainMenu/Bottom/Workshop\n2.2 click Canvas/MainMenu/Merge/Free\n";
    for (int cell = 0; cell < 12; ++cell)
        script += "3 drag CameraRig/Workshop/Board/Cell" + std::to_string(cell) + " 270,250\n";
    script += "8 click Canvas/MainMenu/Merge/Close\n";
    ASSERT_EQ(Run("--max-seconds 9", script), 0) << Output();
    const auto merges = Lines("merge");
    ASSERT_EQ(merges.size(), 2u) << Output();
    EXPECT_EQ(merges[0]["op"], "free");
    EXPECT_EQ(merges[0]["from"], -1);
    EXPECT_EQ(merges[1]["op"], "fit");
    EXPECT_EQ(merges[1]["from"], merges[0]["to"]);
    const int kind = merges[1]["kind"].get<int>();
    EXPECT_EQ(merges[1]["level"], 1) << "level 1 on level 1: the bike shows level 2";
    std::string fitted = "0:0|1:0|2:0";
    fitted[static_cast<std::size_t>(kind) * 4 + 2] = '1';
    EXPECT_EQ(Stored("inv_cur"), fitted);
    EXPECT_EQ(Stored("inv").find("-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1"),
              0u);
    std::vector<bool> shown;
    for (const auto& w : Lines("window"))
        if (w["name"] == "Merge") shown.push_back(w["visible"].get<bool>());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(MergeE2E, TheBotUsesTheWorkshopOverAHundredRuns) {
    ASSERT_EQ(Run("--autoplay --runs 100 --ads test --max-seconds 100000"), 0) << Output();
    EXPECT_EQ(Lines("run").size(), 100u);
    std::map<std::string, int> ops;
    for (const auto& m : Lines("merge")) ++ops[m["op"].get<std::string>()];
    for (const char* op : {"free", "buy", "move", "merge", "swap", "fit"}) EXPECT_GT(ops[op], 0) << op;
    EXPECT_EQ(ops["free"], 1);
    // Each change sounds as it should: a part added, laid down, merged, fitted, and every pick-up.
    std::map<std::string, int> sounds;
    for (const auto& m : Lines("sound")) ++sounds[m["name"].get<std::string>()];
    EXPECT_EQ(sounds["desk_add_item"], ops["free"] + ops["buy"]);
    EXPECT_EQ(sounds["desk_drop_item"], ops["move"] + ops["swap"]);
    EXPECT_EQ(sounds["desk_merge_item"], ops["merge"]);
    EXPECT_EQ(sounds["desk_confirm_bicycle"], ops["fit"]);
    EXPECT_GE(sounds["desk_get_item"], ops["move"] + ops["swap"] + ops["merge"] + ops["fit"]);
    // Better parts went onto the bike and stay there for later runs.
    const std::string fitted = Stored("inv_cur");
    EXPECT_NE(fitted, "0:0|1:0|2:0");
    // The board as stored is the board the last change left.
    std::string lastBoard;
    for (const auto& p : Lines("pref"))
        if (p["key"] == "inv") lastBoard = p["value"];
    EXPECT_EQ(Stored("inv"), lastBoard);
}

}  // namespace
