// The workshop while the process dies at any moment (SIGKILL). A child process runs the whole
// game over the real profile store in a temporary folder, opens the workshop and goes through a
// random stream of purchases (diamonds and videos), drags between cells and fits to the bike,
// writing each step to a pipe before it starts and after it returns. The parent kills it after a
// random moment, reopens the store and checks it: every part bought is on the board or the bike
// (merges keep the sum of 2^level), the diamonds and the parts count match the steps that returned,
// with the step under way whole or absent, and the database checks out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "merge/InventoryController.h"
#include "merge/InventorySlot.h"
#include "merge/WndMerge.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptHooks.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "support/KillHarness.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "ui/WndMainMenu.h"

namespace {

// The parent passes the store folder and the seed through the environment. The folder variable
// doubles as the switch that turns the same test binary into a child, see kChildRegistered.
constexpr const char* kChildDirVar = "LIFTOFF_MERGE_CHILD";
constexpr const char* kChildSeedVar = "LIFTOFF_MERGE_SEED";
constexpr int kStartDiamonds = 5000;
constexpr int kMaxStepsPerLife = 300;
constexpr float kFrame = 1.0f / 60.0f;

std::string StorePath(const std::string& dir) {
    return dir + "/profile.db";
}

// --- The child: one life of the game -----------------------------------------------------------

class WorkshopStream : public ::testing::Test {
public:
    void TestBody() override {
        testsupport::KillChildGuard();
        const std::string dir = std::getenv(kChildDirVar);
        const unsigned seed = static_cast<unsigned>(std::strtoul(std::getenv(kChildSeedVar), nullptr, 10));
        std::mt19937 rng(seed);

        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir), error);
        if (!store) {
            std::fprintf(stderr, "child: %s\n", error.c_str());
            ::_exit(3);
        }
        // Only a raw pointer is handed over. The local `store` keeps ownership, so it has to stay
        // in scope for the whole stream.
        engine::PlayerPrefs::Install(store.get());
        engine::RemoteSettings remote;
        engine::RemoteSettings::Install(&remote);
        engine::SettableClock clock(engine::DateTime(2026, 3, 10, 12, 0, 0), 5000);
        engine::Clock::Install(&clock);
        // The parent fails a life whose child log holds any text, so the engine's own messages are
        // kept off stderr.
        engine::Log::SetStderr(false);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Random::InitState(seed);
        engine::Scene scene;
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(scene, config);
        liftoff::app::AddGameDrivers(scene, false, 0);
        auto frame = [&] {
            engine::Input::Dispatch();
            scene.Frame(kFrame);
            clock.Advance(kFrame);
        };
        // Waits for the loading window to go, at most 120 frames or 2 simulated seconds.
        for (int i = 0; i < 120 && UIProc::Instance->m_wndLoading->IsVisible(); ++i) frame();
        ADs::testMode = true;  // every video is watched to its end at once
        UIProc::Instance->m_mainMenu->onClickMergeShow();
        for (int i = 0; i < 40; ++i) frame();
        InventoryController& board = *InventoryController::Instance;
        WndMerge& panel = *UIProc::Instance->m_mainMenu->m_merge;
        auto point = [&](const glm::vec3& world) {
            const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
            // The vertical axis is flipped between the camera's screen point and the pointer: on a
            // screen 800 high, y 100 becomes 700.
            return glm::vec2(p.x, engine::Input::screenSize().y - p.y);
        };
        auto cell = [&](int i) {
            return point(board.slots()[static_cast<std::size_t>(i)]->transform().position());
        };
        // A press, six evenly spaced moves and a release, each followed by its own frame so that
        // the game handles them one at a time. A drag from x 0 to x 60 passes 10, 20 and so on to
        // 60, and takes eight frames.
        auto drag = [&](glm::vec2 from, glm::vec2 to) {
            engine::Input::PushPointer(true, from);
            frame();
            for (int i = 1; i <= 6; ++i) {
                engine::Input::PushPointer(true, from + (to - from) * (static_cast<float>(i) / 6));
                frame();
            }
            engine::Input::PushPointer(false, to);
            frame();
        };
        // Marks the start of the stream; the parent skips this line when it replays the steps.
        testsupport::KillReport("r");
        const int cells = static_cast<int>(board.slots().size());
        for (int n = 0; n < kMaxStepsPerLife; ++n) {
            const int round = static_cast<int>(rng() % 100);
            if (round < 40) {
                // Leaves before anything is reported, so no step is left open in the pipe. The
                // round still counts towards kMaxStepsPerLife.
                if (!board.HaveSlotToBuy()) continue;
                panel.UpdateButton();
                int price = 0;
                const bool diamonds = panel.HaveEnoughtMoney(price);
                // Must go out before the click: a purchase that reached the store without being
                // announced would match neither state the parent accepts. The price travels with
                // the step, as in "b B 50", while a video purchase is "b V" and costs no diamonds.
                testsupport::KillReport(diamonds ? "b B " + std::to_string(price) : "b V");
                engine::ScriptHooks::Click("Canvas/MainMenu/Merge/Buy");
                testsupport::KillReport("e");
            } else if (round < 85) {
                const int a = static_cast<int>(rng() % cells), b = static_cast<int>(rng() % cells);
                // Neither M nor F changes the parent's model, so a drag may start on an empty cell
                // or end where it began. Whatever it does, the diamonds and the parts count must
                // stay as they were.
                testsupport::KillReport("b M");
                drag(cell(a), cell(b));
                testsupport::KillReport("e");
            } else {
                const int a = static_cast<int>(rng() % cells);
                engine::Transform& plate = board.m_platesBG->transform();
                testsupport::KillReport("b F");
                drag(cell(a), point(plate.TransformPoint(glm::vec3(0, 0.5f, 1.5f))));
                testsupport::KillReport("e");
            }
            // These frames run after "e", so a kill here is judged with the step as returned. What
            // a purchase stores must therefore be in place before its click returns.
            for (int i = 0; i < 3; ++i) frame();
        }
        ::_exit(0);
    }
};

// Runs during static initialisation, so the test is registered before the tests are run. In the
// parent the variable is unset and the child test does not exist.
[[maybe_unused]] const bool kChildRegistered = [] {
    if (!std::getenv(kChildDirVar)) return false;
    ::testing::RegisterTest("MergeKillChild", "Stream", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new WorkshopStream; });
    return true;
}();

// --- The parent: the checks ----------------------------------------------------------------------

struct Profile {
    int diamonds = 0, bought = 0;
    // Both fields are compared together, so diamonds taken without the part being counted match no
    // accepted state.
    bool operator==(const Profile&) const = default;
};

// Sum of 2^level over the stored board and the fitted parts, or -1 when an entry is malformed.
long long PartValue(const std::string& board, const std::string& fitted) {
    long long value = 0;
    // For example, "0:2|-1:0|1:0" gives 4 + 0 + 1 = 5. An empty string has no entries and adds 0,
    // but an empty entry between two bars is malformed.
    for (const std::string* text : {&board, &fitted}) {
        std::stringstream in(*text);
        for (std::string entry; std::getline(in, entry, '|');) {
            int kind = 0, level = 0;
            char colon = 0;
            std::stringstream e(entry);
            if (!(e >> kind >> colon >> level) || colon != ':') return -1;
            // Kind -1 holds no part, and its level is not looked at.
            if (kind == -1) continue;
            if (kind < 0 || kind > 2 || level < 0 || level > 4) return -1;
            // Merging two parts of level n into one of level n + 1 keeps the sum, as 2^n + 2^n =
            // 2^(n+1).
            value += 1LL << level;
        }
    }
    return value;
}

class MergeKill : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = (std::filesystem::temp_directory_path() / ("liftoff_merge_kill_" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<engine::SqlitePreferenceStore> Open() {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir_), error);
        EXPECT_TRUE(store) << error;
        if (store) EXPECT_EQ(store->movedAsidePath(), "") << "the store was unreadable";
        return store;
    }

    testsupport::KillLife RunLife(unsigned seed, int delayMs) {
        return testsupport::RunKillLife(
            {dir_, kChildDirVar, kChildSeedVar, "LIFTOFF_MERGE_", "MergeKillChild.Stream", 30}, seed,
            delayMs);
    }

    std::string dir_;
};

void Apply(const std::string& line, Profile& p) {
    std::istringstream in(line);
    std::string b, op;
    in >> b >> op;
    // "b B 50" turns 5000 diamonds and 0 parts into 4950 and 1. Operations without a branch here,
    // M and F, leave the profile alone.
    if (op == "B") {
        int price = 0;
        in >> price;
        p.diamonds -= price;
        ++p.bought;
    } else if (op == "V") {
        ++p.bought;
    }
}

TEST_F(MergeKill, AKillAtAnyMomentKeepsEveryPartAndEveryDiamond) {
    {
        // The inner scope closes the store before it is opened again.
        auto store = Open();
        ASSERT_TRUE(store);
        store->SetInt("isTutorialPassed", 2);
        store->SetInt("desk_first_time", 1);
        store->SetInt("diamonds", kStartDiamonds);
    }
    Profile model;
    {
        auto store = Open();
        // Read back from a fresh opening, so the model starts from what was really saved; a
        // missing key gives -1 and fails the assertion below.
        model.diamonds = store->GetInt("diamonds", -1);
        model.bought = store->GetInt("parts_bought", 0);
    }
    ASSERT_EQ(model.diamonds, kStartDiamonds);
    std::mt19937 rng(20261224);
    int steps = 0, midStep = 0;
    for (int life = 0; life < 25; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        testsupport::KillLife run = RunLife(static_cast<unsigned>(rng()), 1 + static_cast<int>(rng() % 120));
        ASSERT_TRUE(run.childLog.empty()) << "the child failed on its own:\n" << run.childLog;
        Profile done = model;
        std::string underWay;
        for (const std::string& line : run.lines) {
            if (line == "r") continue;
            // Only "e" commits a step to `done`. After "r", "b B 50", "e", "b V", the purchase for
            // 50 is in `done` and "b V" remains in `underWay`.
            if (line == "e") {
                Apply(underWay, done);
                underWay.clear();
                ++steps;
            } else {
                underWay = line;
            }
        }
        Profile whole = done;
        if (!underWay.empty()) Apply(underWay, whole);

        // Checked before Open touches the file, as the kill left it.
        ASSERT_EQ(testsupport::IntegrityCheck(StorePath(dir_)), "ok");
        auto store = Open();
        ASSERT_TRUE(store);
        Profile stored{store->GetInt("diamonds", -1), store->GetInt("parts_bought", 0)};
        // With 5000 diamonds, 0 parts and "b B 50" under way, 5000/0 and 4950/1 pass, while 4950/0
        // and 5000/1 fail.
        ASSERT_TRUE(stored == done || stored == whole)
            << "stored " << stored.diamonds << " diamonds, " << stored.bought << " parts; returned "
            << done.diamonds << ", " << done.bought << "; with the step under way (" << underWay << ") "
            << whole.diamonds << ", " << whole.bought;
        // A drag under way leaves `whole` equal to `done` and cannot be told apart, so it is not
        // counted.
        if (!(whole == done) && stored == whole) ++midStep;
        const std::string board = store->GetString("inv", ""),
                          fitted = store->GetString("inv_cur", "0:0|1:0|2:0");
        // The 3 stands for the three level 0 parts of the default bike, worth 1 each, and every
        // purchase adds 1. After four purchases and one merge, a board of "0:1|1:0|1:0" gives 4
        // and the bike 3, which is 3 + 4.
        ASSERT_EQ(PartValue(board, fitted), 3 + stored.bought)
            << "every part bought is somewhere, merged or not\nboard " << board << "\nbike " << fitted;
        // The next life continues from the stored state, since the step under way may or may not
        // have landed.
        model = stored;
    }
    // Without these minimums the test would also pass if the children were killed before doing
    // anything.
    EXPECT_GT(steps, 50);
    EXPECT_GT(model.bought, 5);
    RecordProperty("steps", steps);
    RecordProperty("kills_after_a_purchase_landed_unreported", midStep);
}

}  // namespace
