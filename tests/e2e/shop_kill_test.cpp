// The skin shop while the process dies at any moment (SIGKILL). A child process runs the whole
// game over the real profile store and goes through a random stream of taps on the shop's item
// buttons (bought with diamonds or worn again) and free-diamonds videos, reporting each step
// before it starts and after it returns. The parent kills it after a random moment, reopens the
// store and finds every returned step there and the step under way whole or absent: the charge,
// the unlock and the item worn land together, and the diamonds spent match the items bought.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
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
#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/SkinMask.h"
#include "cosmetics/WndShopMenu.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "support/KillHarness.h"
#include "ui/UIProc.h"

namespace {

// Its presence in the environment makes this same binary register the child test below, and its
// value is the folder that holds the store shared with the parent.
constexpr const char* kChildDirVar = "LIFTOFF_SHOP_CHILD";
constexpr const char* kChildSeedVar = "LIFTOFF_SHOP_SEED";
constexpr int kStartDiamonds = 60000;  // enough for every item, so most taps buy
// Bounds a life that outlasts its kill delay: the child then leaves with status 0.
constexpr int kMaxStepsPerLife = 300;
// Tab numbers 0, 1 and 2 mean the same order here, in kTabs, in the arrays of Profile and in the
// reported lines. The child picks an item below these counts and indexes the shop's rows with it
// without a check, so a count must not exceed the rows that exist.
constexpr int kCatalogue[3] = {8, 13, 8};  // jetpacks, characters, bikes
const char* const kTabs[] = {"Jetpacks", "Characters", "Bikes"};

std::string StorePath(const std::string& dir) {
    return dir + "/profile.db";
}

// --- The child: one life of the game -----------------------------------------------------------

class ShopStream : public ::testing::Test {
public:
    // Sets up the game by hand, opens the shop and runs the stream. It leaves through _exit on
    // each path, so no destructor or test teardown gets to tidy the store after the last step.
    void TestBody() override {
        testsupport::KillChildGuard();
        const std::string dir = std::getenv(kChildDirVar);
        // The seed fixes the sequence of taps. Where the kill lands in it still depends on timing.
        std::mt19937 rng(static_cast<unsigned>(std::strtoul(std::getenv(kChildSeedVar), nullptr, 10)));
        std::string error;
        std::unique_ptr<engine::SqlitePreferenceStore> store =
            engine::SqlitePreferenceStore::Open(StorePath(dir), error);
        if (!store) {
            // The parent asserts that the child's log is empty, so a store that fails to open is
            // told apart from a kill.
            std::fprintf(stderr, "child: %s\n", error.c_str());
            ::_exit(3);
        }
        engine::PlayerPrefs::Install(store.get());
        engine::SettableClock clock;
        engine::Clock::Install(&clock);
        engine::Log::SetStderr(false);
        engine::Time::Reset();
        engine::Input::Reset();
        Stats::IsTutorialPassed(2);
        engine::Scene scene;
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(scene, config);
        liftoff::app::AddGameDrivers(scene, false, 0);
        // The scene and the installed clock advance by the same 1/60 s, so game time does not
        // depend on how fast the child really runs.
        auto frame = [&] {
            engine::Input::Dispatch();
            scene.Frame(1 / 60.0f);
            clock.Advance(1 / 60.0f);
        };
        // 90 frames are 1.5 s of game time, spent before the shop is opened.
        for (int i = 0; i < 90; ++i) frame();
        ADs::testMode = true;  // every video is watched to its end at once
        UIProc::Instance->OnClickOpenStore(true);
        frame();
        WndShopMenu& shop = *UIProc::Instance->m_wndShop;
        // Marks the end of startup: the kill delay of an ordinary life counts from this line.
        testsupport::KillReport("r");
        for (int n = 0; n < kMaxStepsPerLife; ++n) {
            if (rng() % 10 == 0) {
                // The line carries the amount the video will give, so the parent can replay the
                // step without knowing the reward itself. It goes out before the call; a kill
                // between "b" and "e" therefore leaves a step that may or may not be stored.
                testsupport::KillReport("b V " + std::to_string(WndShopMenu::FreeDiamonds()));
                shop.onClickDiamondsRewarded();
                testsupport::KillReport("e");
                frame();
                continue;
            }
            const int tab = static_cast<int>(rng() % 3);
            const int item = static_cast<int>(rng() % static_cast<unsigned>(kCatalogue[tab]));
            // The click below goes to a path inside the tab's own panel, so that tab has to be
            // current and get a frame first. Switching is not reported because Profile holds no
            // current tab.
            if (shop.CurrentTab() != tab) {
                shop.OnClickTab(tab);
                frame();
            }
            const std::vector<JetPacks>& rows = tab == 0   ? shop.m_bntJetPacks
                                                : tab == 1 ? shop.m_bntCharSkins
                                                           : shop.m_bntBikeSkins;
            const BuyJetPackButton& b = *rows[static_cast<std::size_t>(item)].JetPackButton;
            // Price and ownership are read before the tap, since the tap can change the latter.
            // For example "b B 2 1 120 0" is a tap on item 1 of Bikes, priced 120 and not yet
            // owned.
            testsupport::KillReport("b B " + std::to_string(tab) + " " + std::to_string(item) + " " +
                                    std::to_string(b.m_price) + " " + std::to_string(b.m_isOpened ? 1 : 0));
            engine::EventSystem::current()->ClickPath("Canvas/Shop/Panel/" + std::string(kTabs[tab]) +
                                                      "/Item" + std::to_string(item));
            // Sent straight after the click, with no frame between. From here the parent demands
            // the purchase in the store, so buying must not put its write off to a later frame.
            testsupport::KillReport("e");
        }
        ::_exit(0);
    }
};

// Runs during static initialisation, before the test runner starts, which is when a test can still
// be registered. Without the variable nothing is added and an ordinary run never sees the child.
// The names given here must match the "ShopKillChild.Stream" filter in RunLife.
[[maybe_unused]] const bool kChildRegistered = [] {
    if (!std::getenv(kChildDirVar)) return false;
    ::testing::RegisterTest("ShopKillChild", "Stream", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new ShopStream; });
    return true;
}();

// --- The parent: the model and the checks --------------------------------------------------------

struct Profile {
    int diamonds = 0;
    std::array<std::string, 3> unlocked;  // the masks, read at the catalogue's length
    std::array<int, 3> worn{};
    bool operator==(const Profile&) const = default;
};
// Lets a failed comparison print the stored, returned and expected profiles side by side.
std::ostream& operator<<(std::ostream& os, const Profile& p) {
    return os << "diamonds " << p.diamonds << " masks " << p.unlocked[0] << " " << p.unlocked[1] << " "
              << p.unlocked[2] << " worn " << p.worn[0] << " " << p.worn[1] << " " << p.worn[2];
}

// Replays one reported step on the model. With 60000 diamonds, "b B 2 1 120 0" leaves 59880, sets
// flag 1 of the bike mask and makes bike 1 the worn one; the same tap on an owned bike changes
// only what is worn.
void Apply(const std::string& line, Profile& p) {
    std::istringstream in(line);
    std::string b, op;
    in >> b >> op;
    if (op == "V") {
        int n = 0;
        in >> n;
        p.diamonds += n;
        return;
    }
    int tab = 0, item = 0, price = 0, owned = 0;
    in >> tab >> item >> price >> owned;
    const auto t = static_cast<std::size_t>(tab);
    std::string& mask = p.unlocked[t];
    // The model's own mask decides what happens; the child's flag is only compared with it, so a
    // button showing stale ownership fails the test without steering the replay.
    const bool isOwned = mask[static_cast<std::size_t>(item)] == '1';
    EXPECT_EQ(isOwned, owned == 1) << "the button knows what is owned: " << line;
    if (!isOwned && p.diamonds < price) return;  // refused
    if (!isOwned) p.diamonds -= price;
    mask[static_cast<std::size_t>(item)] = '1';
    p.worn[t] = item;
}

class ShopKill : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = (std::filesystem::temp_directory_path() / ("liftoff_shop_kill_" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
        engine::Log::SetStderr(true);
        std::filesystem::remove_all(dir_);
    }
    // Opens the store afresh around `body`. Stats is reset before it, so values come from this
    // store and not from an instance built over an earlier one, and again after it, before the
    // store closes. A failed open returns from here only; the caller carries on.
    template <class F>
    void WithStore(F body) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir_), error);
        ASSERT_TRUE(store) << error;
        engine::PlayerPrefs::Install(store.get());
        Stats::ResetInstance();
        body();
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
    }
    // Turns a stored mask into one '0' or '1' per catalogue item, so Apply can index it by item
    // and two profiles compare as plain strings.
    static std::string Flags(const std::string& stored, int length) {
        std::string s;
        for (bool f : SkinMask::Read(stored, length)) s += f ? '1' : '0';
        return s;
    }
    static Profile Read() {
        Profile p;
        p.diamonds = Stats::Diamonds();
        p.unlocked = {Flags(Stats::JetpackShopMask(), kCatalogue[0]),
                      Flags(Stats::CharShopMask(), kCatalogue[1]),
                      Flags(Stats::BikeShopMask(), kCatalogue[2])};
        p.worn = {Stats::JetpackSkin(), Stats::CharSkin(), Stats::BikeSkin()};
        return p;
    }

    // One child life, killed `delayMs` after it reports that its stream starts (or after its
    // start when `duringStartup`).
    testsupport::KillLife RunLife(unsigned seed, int delayMs, bool duringStartup) {
        return testsupport::RunKillLife(
            {dir_, kChildDirVar, kChildSeedVar, "LIFTOFF_SHOP_", "ShopKillChild.Stream"}, seed, delayMs,
            duringStartup);
    }

    std::string dir_;
};

TEST_F(ShopKill, AKillAtAnyMomentLeavesEachPurchaseWholeOrAbsent) {
    WithStore([] { Stats::Diamonds(kStartDiamonds); });
    Profile model;
    WithStore([&] { model = Read(); });
    ASSERT_EQ(model.diamonds, kStartDiamonds);
    // A fixed seed repeats the same child seeds and delays in each run of the test.
    std::mt19937 rng(20261224);
    int steps = 0, bought = 0, videos = 0;
    for (int life = 0; life < 40; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        // Lives 7, 15, 23, 31 and 39 are killed 0 to 199 ms after the process starts; the others 1
        // to 30 ms after the stream does.
        const bool duringStartup = life % 8 == 7;
        const int delayMs = duringStartup ? static_cast<int>(rng() % 200) : 1 + static_cast<int>(rng() % 30);
        testsupport::KillLife run = RunLife(static_cast<unsigned>(rng()), delayMs, duringStartup);
        ASSERT_TRUE(run.childLog.empty()) << "the child failed on its own:\n" << run.childLog;
        // `done` collects the steps that returned. The child runs one step at a time, so at most
        // one "b" line is left without its "e".
        Profile done = model;
        std::string underWay;
        for (const std::string& line : run.lines) {
            if (line == "r") continue;
            if (line == "e") {
                const int before = done.diamonds;
                Apply(underWay, done);
                // Only a fall in diamonds counts as a purchase; wearing an owned item again or
                // being refused does not.
                bought += done.diamonds < before;
                videos += underWay.rfind("b V", 0) == 0;
                underWay.clear();
                ++steps;
            } else {
                underWay = line;
            }
        }
        // With no step under way, `whole` equals `done` and just one stored state is accepted.
        Profile whole = done;
        if (!underWay.empty()) Apply(underWay, whole);
        ASSERT_EQ(testsupport::IntegrityCheck(StorePath(dir_)), "ok");
        Profile stored;
        WithStore([&] { stored = Read(); });
        // `done` fits a kill before the step was committed, `whole` one after the commit but
        // before "e" was reported. A charge without its unlock, or an unlock not worn, matches
        // neither.
        ASSERT_TRUE(stored == done || stored == whole)
            << "stored:   " << stored << "\nreturned: " << done << "\nwith the step under way (" << underWay
            << "): " << whole;
        // Whatever is worn is owned.
        for (std::size_t t = 0; t < 3; ++t)
            EXPECT_EQ(stored.unlocked[t][static_cast<std::size_t>(stored.worn[t])], '1') << "tab " << t;
        // Either outcome was allowed, so the next life must start from what the store really
        // holds.
        model = stored;
    }
    // The stream really ran: items were bought and videos watched.
    EXPECT_GT(steps, 40);
    EXPECT_GT(bought, 3);
    EXPECT_GT(videos, 2);
}

}  // namespace
