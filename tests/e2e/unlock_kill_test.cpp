// Offers, unlocks and hats while the process dies at any moment (SIGKILL). A child process runs
// the game over the real profile store and goes through a random stream of offer draws,
// unlocks of the offered item and hat grants and switches, reporting the stored state before
// and after each step. The parent kills it after a random moment, reopens the store and finds
// every returned step there and the step under way whole or absent: an unlock never leaves an
// item unlocked but not worn, or worn but not unlocked.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "cosmetics/HatMenu.h"
#include "cosmetics/ItemsProcessor.h"
#include "cosmetics/SkinMask.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "support/KillHarness.h"
#include "world/AssetsContainer.h"

namespace {

// These two variables make the difference between parent and child: the same test binary registers
// and runs the stream only when the directory variable is set.
constexpr const char* kChildDirVar = "LIFTOFF_UNLOCK_CHILD";
constexpr const char* kChildSeedVar = "LIFTOFF_UNLOCK_SEED";
// Rounds, not steps: an unlock round without an open offer is skipped but still counts. A child
// that gets through them all before the kill leaves with status 0.
constexpr int kMaxStepsPerLife = 300;
// The index into this table is the item type everywhere here: in State's arrays, in `catalogue`
// and in the cast to ItemType. The names also start the stored keys, as in "Jetpack_showed".
const char* const kTypes[] = {"Jetpack", "Skin", "Bike"};

std::string StorePath(const std::string& dir) {
    return dir + "/profile.db";
}

// What the stream can change, as stored.
struct State {
    // Per type, `shop` is the mask of unlocked items and `showed` the mask of shown ones.
    std::array<std::string, 3> shop, showed;
    // `last` is the item of the latest offer, `times` how often it has been shown, and `skin` the
    // item worn.
    std::array<int, 3> times{}, last{}, skin{};
    // `opened` counts the hats unlocked, so it is also the index of the next hat to unlock.
    int hat = 0, opened = 1;
    bool operator==(const State&) const = default;
};

std::string ShopOf(int t) {
    return t == 0 ? Stats::JetpackShopMask() : t == 1 ? Stats::CharShopMask() : Stats::BikeShopMask();
}
int SkinOf(int t) {
    return t == 0 ? Stats::JetpackSkin() : t == 1 ? Stats::CharSkin() : Stats::BikeSkin();
}

// Reads through Stats and therefore needs a preference store to be installed. Child and parent
// both use it, so their states can be compared field by field.
State ReadState() {
    State s;
    for (int t = 0; t < 3; ++t) {
        const std::string name = kTypes[t];
        s.shop[static_cast<std::size_t>(t)] = ShopOf(t);
        // The default "0" stands for a mask that was never stored. It also keeps the reported line
        // readable, since an empty string would vanish between the spaces and shift the later
        // fields.
        s.showed[static_cast<std::size_t>(t)] = Stats::GetParamStr(name + "_showed", "0");
        s.times[static_cast<std::size_t>(t)] = Stats::GetParamInt(name + "_showed_times", 0);
        s.last[static_cast<std::size_t>(t)] = Stats::GetParamInt(name + "_showed_last", 0);
        s.skin[static_cast<std::size_t>(t)] = SkinOf(t);
    }
    s.hat = Stats::HatSkin();
    s.opened = Stats::HatSkinsOpened();
    return s;
}

// Puts a state on one line as 17 tokens separated by spaces: five for each of the three types,
// then the two hat numbers. Parse reads them in the same order, so a new field has to go into
// both.
std::string Write(const State& s) {
    std::ostringstream out;
    for (std::size_t t = 0; t < 3; ++t)
        out << s.shop[t] << ' ' << s.showed[t] << ' ' << s.times[t] << ' ' << s.last[t] << ' ' << s.skin[t]
            << ' ';
    out << s.hat << ' ' << s.opened;
    return out.str();
}

// Reads from the stream's current position, so the caller must first have taken the tag and the
// step off the line.
State Parse(std::istream& in) {
    State s;
    for (std::size_t t = 0; t < 3; ++t)
        in >> s.shop[t] >> s.showed[t] >> s.times[t] >> s.last[t] >> s.skin[t];
    in >> s.hat >> s.opened;
    return s;
}

std::ostream& operator<<(std::ostream& os, const State& s) {
    return os << Write(s);
}

// The whole game, headless, on a settable clock over whatever store is installed.
struct GameWorld {
    // A preference store must be installed before this runs. The settings and the clock are
    // installed before the scene is built, so the scene's objects find them from the start, and
    // Time and Input are reset to drop what an earlier world left.
    GameWorld() {
        engine::RemoteSettings::Install(&remote);
        clock = std::make_unique<engine::SettableClock>(engine::SettableClock::DefaultStart());
        engine::Clock::Install(clock.get());
        engine::Time::Reset();
        engine::Input::Reset();
        scene = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(*scene, config);
        liftoff::app::AddGameDrivers(*scene, false, 0);
    }
    // The scene is told to quit while it is still whole and is then destroyed. The clock and the
    // settings are uninstalled last in the body, because they are members and go away right after
    // it, which would leave the global pointers dangling.
    ~GameWorld() {
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
        engine::Clock::Install(nullptr);
        engine::RemoteSettings::Install(nullptr);
    }
    // Game time moves by exactly one sixtieth of a second per call, however long the frame really
    // takes, so a slow machine changes how many steps fit into a life but not the length of a
    // frame.
    void Frame() {
        clock->Advance(1 / 60.0f);
        engine::Input::Dispatch();
        scene->Frame(1 / 60.0f);
    }
    engine::RemoteSettings remote;
    std::unique_ptr<engine::SettableClock> clock;
    std::unique_ptr<engine::Scene> scene;
};

// --- The child: one life of the game -----------------------------------------------------------

class UnlockStream : public ::testing::Test {
public:
    // Runs one life: open the store, build the game, then take random steps until the kill arrives
    // or the rounds run out. Each way out is _exit or the kill itself, so no destructor gets to
    // tidy up the store.
    void TestBody() override {
        testsupport::KillChildGuard();
        const std::string dir = std::getenv(kChildDirVar);
        std::mt19937 rng(static_cast<unsigned>(std::strtoul(std::getenv(kChildSeedVar), nullptr, 10)));
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir), error);
        if (!store) ::_exit(3);
        engine::PlayerPrefs::Install(store.get());
        GameWorld w;
        // Half a second of game time passes before the first state is reported. It must leave the
        // stored values alone, because the parent compares the first report with what it read
        // after the last kill.
        for (int i = 0; i < 30; ++i) w.Frame();
        std::array<std::unique_ptr<AdditionalOffer::ItemsProcessor>, 3> processors;
        for (int t = 0; t < 3; ++t)
            processors[static_cast<std::size_t>(t)] =
                AdditionalOffer::ItemsProcessor::GenerateProcessor(static_cast<ItemType>(t));
        // True while the latest draw of that type returned an item which hasn't been unlocked yet.
        // An unlock needs the flag and clears it, so each unlock is preceded by a draw of its own.
        std::array<bool, 3> offered{};
        testsupport::KillReport("r");
        // Brackets an action with a "b" line (step and state before) and an "e" line (state
        // after). A life whose last line is a "b" was killed with that step under way. The frame
        // comes after the "e" line, and the next "b" must show the same state, so frames between
        // steps may not change what is stored.
        auto step = [&](const std::string& what, auto&& action) {
            testsupport::KillReport("b " + what + " " + Write(ReadState()));
            action();
            testsupport::KillReport("e " + Write(ReadState()));
            w.Frame();
        };
        for (int n = 0; n < kMaxStepsPerLife; ++n) {
            // Out of 100 rounds about 45 draw an offer, 30 try an unlock, 10 unlock a hat and 15
            // switch hats. Both numbers are drawn in each round, even where the type isn't used.
            const int round = static_cast<int>(rng() % 100);
            const int t = static_cast<int>(rng() % 3);
            auto& p = *processors[static_cast<std::size_t>(t)];
            if (round < 45) {
                step("O " + std::to_string(t),
                     [&] { offered[static_cast<std::size_t>(t)] = p.GetNext() != nullptr; });
            } else if (round < 75) {
                if (!offered[static_cast<std::size_t>(t)]) continue;
                offered[static_cast<std::size_t>(t)] = false;
                // The text is built before the action runs, so it names the item about to be
                // unlocked.
                step("U " + std::to_string(t) + " " + std::to_string(p._selectedSkinIndex),
                     [&] { p.UnlockCurrent(); });
            } else if (round < 85) {
                step("N", [] { HatMenu::Instance->UnlockNewHat(); });
            } else {
                step("H", [] { HatMenu::Instance->onClickChangeHat(); });
            }
        }
        ::_exit(0);
    }
};

// Registration happens during static initialisation, before the tests run. Without the variable
// nothing is registered, so an ordinary run never executes the stream.
[[maybe_unused]] const bool kChildRegistered = [] {
    if (!std::getenv(kChildDirVar)) return false;
    ::testing::RegisterTest("UnlockKillChild", "Stream", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new UnlockStream; });
    return true;
}();

// --- The parent ------------------------------------------------------------------------------------

std::string Set(std::string mask, int i, bool forceFirst) {
    // Reads at least i + 1 flags, so that the index below exists: a mask of two characters with i
    // = 3 is read as four flags.
    std::vector<bool> flags = SkinMask::Read(mask, std::max<int>(static_cast<int>(mask.size()), i + 1));
    flags[static_cast<std::size_t>(i)] = true;
    return SkinMask::Write(flags, forceFirst, mask);
}

// Whether `stored` is what the step `op` under way from `before` may leave behind: the whole
// step or none of it.
bool WholeOrAbsent(const std::string& op, const State& before, const State& stored, int catalogue[3]) {
    // An unchanged store is right for each kind of step: the kill may have come before anything
    // was written, or the step may have had nothing to change.
    if (stored == before) return true;
    std::istringstream in(op);
    std::string kind;
    in >> kind;
    // `after` starts as a copy and gets only the changes the step may make. Comparing whole states
    // then also catches a change to a field the step has no business with.
    State after = before;
    if (kind == "U") {
        int t = 0, x = 0;
        in >> t >> x;
        const auto i = static_cast<std::size_t>(t);
        // A whole unlock marks item x as shown and unlocked, sets the showing count to 2 and wears
        // x, while `last` stays. If only some of this had been stored, the comparison below would
        // fail.
        after.showed[i] = Set(before.showed[i], x, true);
        after.shop[i] = Set(before.shop[i], x, true);
        after.times[i] = 2;
        after.skin[i] = x;
        // A writer may lengthen a short stored mask to the catalogue: compare the bits.
        auto bits = [&](const std::string& mask) {
            // Both sides are read to the same length, so with a catalogue of five, "01" and
            // "01000" give equal results. The string holds the raw values 0 and 1 rather than
            // digits, and serves only for comparing.
            const auto b = SkinMask::Read(mask, std::max(catalogue[i], static_cast<int>(mask.size())));
            return std::string(b.begin(), b.end());
        };
        for (std::array<std::string, 3>* masks : {&after.shop, &after.showed})
            (*masks)[i] = bits((*masks)[i]);
        State got = stored;
        for (std::array<std::string, 3>* masks : {&got.shop, &got.showed}) (*masks)[i] = bits((*masks)[i]);
        return got == after;
    }
    if (kind == "N") {
        // The new hat is put on at once: with 3 opened, hat 3 is worn and the count becomes 4.
        after.hat = before.opened;
        after.opened = before.opened + 1;
        return stored == after;
    }
    if (kind == "H") {
        // Any hat is accepted, as its value is copied from the store; the check is that nothing
        // else moved.
        after.hat = stored.hat;
        return stored == after;
    }
    // An offer draw: only that type's queue moves, and a new draw is a locked item.
    int t = 0;
    in >> t;
    const auto i = static_cast<std::size_t>(t);
    // The three queue fields are copied from the store, so the comparison below covers everything
    // except this type's queue. They are then judged on their own.
    after.showed[i] = stored.showed[i];
    after.times[i] = stored.times[i];
    after.last[i] = stored.last[i];
    if (!(stored == after)) return false;
    // The same item's next showing, or a new draw (the first of a type counts as one).
    if (before.times[i] > 0 && stored.times[i] == before.times[i] + 1 && stored.last[i] == before.last[i] &&
        stored.showed[i] == before.showed[i])
        return true;
    // Take a type with item 4 shown once. Its next draw may store a count of 2 with item 4 again,
    // or a count of 1 with a locked item of the catalogue. The range of x is tested before it is
    // used as an index.
    const int x = stored.last[i];
    return stored.times[i] == 1 && x >= 0 && x < catalogue[i] &&
           !SkinMask::Read(stored.shop[i], catalogue[i])[static_cast<std::size_t>(x)];
}

class UnlockKill : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and removing the directory first clears what
        // an earlier process with the same id may have left.
        dir_ =
            (std::filesystem::temp_directory_path() / ("liftoff_unlock_kill_" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Clock::Install(&clock_);
        engine::Log::SetStderr(false);
    }
    // The globals are cleared here because the clock they point to is a member of the fixture and
    // is destroyed after this.
    void TearDown() override {
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
        engine::Clock::Install(nullptr);
        engine::Log::SetStderr(true);
        std::filesystem::remove_all(dir_);
    }
    // Opens the store as the next launch would, reads the state and closes it again on return, so
    // the next child finds it free.
    State Stored() {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir_), error);
        EXPECT_TRUE(store) << error;
        if (!store) return {};
        // Requires that the store did not have to move its file aside, so a damaged file fails the
        // test at this point.
        EXPECT_EQ(store->movedAsidePath(), "");
        engine::PlayerPrefs::Install(store.get());
        // Stats is reset before reading, so the values come from this store, and again afterwards,
        // so that nothing is carried over once the store is closed.
        Stats::ResetInstance();
        const State s = ReadState();
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
        return s;
    }
    // One child life, killed `delayMs` after its stream starts; the lines it reported.
    std::vector<std::string> RunLife(unsigned seed, int delayMs, std::string& failure) {
        // The last string must match the suite and test name given to RegisterTest, or the child
        // would find no stream to run.
        testsupport::KillLife life = testsupport::RunKillLife(
            {dir_, kChildDirVar, kChildSeedVar, "LIFTOFF_UNLOCK_", "UnlockKillChild.Stream"}, seed, delayMs);
        failure = life.childLog;
        return life.lines;
    }

    std::string dir_;
    engine::SettableClock clock_;
};

TEST_F(UnlockKill, AKillAtAnyMomentLeavesEachUnlockAndHatWholeOrAbsent) {
    int catalogue[3] = {0, 0, 0};
    {
        // A throwaway store in memory lets a game be built just for its catalogue sizes, without
        // touching the profile under test.
        engine::MemoryPreferenceStore prefs;
        engine::PlayerPrefs::Install(&prefs);
        GameWorld w;  // the catalogue's lengths, as the child's game has them
        catalogue[0] = static_cast<int>(AssetsContainer::Instance->m_jetpackPrefabs.size());
        catalogue[1] = static_cast<int>(AssetsContainer::Instance->m_charSkins.size());
        catalogue[2] = static_cast<int>(AssetsContainer::Instance->m_bikeSkins.size());
        engine::PlayerPrefs::Install(nullptr);
    }
    // `model` is what the parent knows to be stored. It is carried from life to life, so all 30
    // lives work on one growing profile.
    State model = Stored();
    std::mt19937 rng(20261224);
    int steps = 0, unlocks = 0;
    for (int life = 0; life < 30; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        std::string failure;
        // Each life gets its own seed and is killed 1 to 60 ms into its stream. The fixed
        // generator repeats these numbers, but where exactly the kill lands still varies with the
        // machine.
        const auto lines = RunLife(static_cast<unsigned>(rng()), 1 + static_cast<int>(rng() % 60), failure);
        ASSERT_TRUE(failure.empty()) << "the child failed on its own:\n" << failure;
        // `done` is the state after the last finished step. `underWay` is non-empty only between a
        // "b" line and its "e" line, so what it holds after the loop is the interrupted step.
        State done = model, before = model;
        std::string underWay;
        for (const std::string& line : lines) {
            if (line == "r") continue;
            std::istringstream in(line);
            std::string tag;
            in >> tag;
            if (tag == "b") {
                std::string kind, rest;
                in >> kind;
                // Takes exactly the numbers this kind of step has, which leaves the stream at the
                // first field of the state: "b U 1 4 ..." becomes "U 1 4", while N and H have no
                // numbers.
                std::string op = kind;
                if (kind == "O" || kind == "U") {
                    int t = 0;
                    in >> t;
                    op += " " + std::to_string(t);
                    if (kind == "U") {
                        int x = 0;
                        in >> x;
                        op += " " + std::to_string(x);
                    }
                }
                before = Parse(in);
                ASSERT_EQ(before, done) << "the stored state moved between steps";
                underWay = op;
            } else {
                done = Parse(in);
                ++steps;
                // Adds 1 when the finished step was an unlock, so it has to come before the text
                // is cleared.
                unlocks += underWay.rfind("U", 0) == 0;
                underWay.clear();
            }
        }
        const State stored = Stored();
        // With no step under way, the store must match the last report exactly. A kill after the
        // write but before its "e" line still counts as under way, and passes as a whole step.
        if (underWay.empty())
            EXPECT_EQ(stored, done);
        else
            EXPECT_TRUE(WholeOrAbsent(underWay, before, stored, catalogue))
                << "under way: " << underWay << "\nbefore: " << before << "\nstored: " << stored;
        // Whatever is worn is unlocked.
        for (int t = 0; t < 3; ++t) {
            // Item 0 passes without a look at the mask. For the others worn + 1 flags are read, so
            // the index exists even when the stored mask is short.
            const int worn = stored.skin[static_cast<std::size_t>(t)];
            EXPECT_TRUE(worn == 0 || SkinMask::Read(stored.shop[static_cast<std::size_t>(t)],
                                                    worn + 1)[static_cast<std::size_t>(worn)])
                << kTypes[t] << " " << worn << " worn but locked";
        }
        // Whether the interrupted step survived or not, the next life starts from what was really
        // stored.
        model = stored;
    }
    // The stream really ran (a modest floor: a busy machine runs the child slowly).
    EXPECT_GT(steps, 20);
    EXPECT_GT(unlocks, 0);
}

}  // namespace
