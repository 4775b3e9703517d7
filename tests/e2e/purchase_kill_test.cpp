// A player buying upgrades and taking rewards while the process dies at any moment (SIGKILL).
// A child process runs the game's user interface over the real profile store in a temporary
// folder and goes through a random stream of purchases and rewards, writing each step to a pipe
// before it starts and after it returns. The parent kills it after a random moment, reopens the
// store and holds it against a model of the steps: every step that returned is there, the step
// that was under way is there whole or not at all, and nothing else changed. Coins spent always
// match the levels raised, no reward lands twice, and the database checks out.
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

#include "platform/core/SettableClock.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "profile/WndOfflineMoney.h"
#include "run/GameManager.h"
#include "support/KillHarness.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"
#include "ui/UiWorld.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "world/BtnX2Diamonds.h"

namespace {

constexpr const char* kChildDirVar = "LIFTOFF_PURCHASE_CHILD";
constexpr const char* kChildSeedVar = "LIFTOFF_PURCHASE_SEED";
constexpr int kStartCoins = 50'000'000;
constexpr int kChestDiamonds = 10;  // "jewels_per_day"; twice that while the doubling bonus runs
constexpr int kMaxStepsPerLife = 400;

std::string StorePath(const std::string& dir) {
    return dir + "/profile.db";
}

// --- The child: one life of the game -----------------------------------------------------------

class PurchaseStream : public ::testing::Test {
public:
    void TestBody() override {
        testsupport::KillChildGuard();
        const std::string dir = std::getenv(kChildDirVar);
        std::mt19937 rng(static_cast<unsigned>(std::strtoul(std::getenv(kChildSeedVar), nullptr, 10)));

        std::string error;
        std::unique_ptr<engine::SqlitePreferenceStore> store =
            engine::SqlitePreferenceStore::Open(StorePath(dir), error);
        if (!store) {
            std::fprintf(stderr, "child: %s\n", error.c_str());
            ::_exit(3);
        }
        uitest::UiWorld w;
        w.profileStore = store.get();
        w.Start();
        w.Run(0.5f);
        ADs::testMode = true;  // every video is watched to its end at once
        WndMainMenu* menu = w.hub->m_mainMenu.get();
        GameManager* gm = w.gm;
        testsupport::KillReport("r");

        const char* const paths[] = {"Canvas/MainMenu/Middle/FirstJump",
                                     "Canvas/MainMenu/Middle/ForwardVelocity", "Canvas/MainMenu/Middle/Cash",
                                     "Canvas/MainMenu/Middle/Parachute"};
        auto step = [&](const std::string& what, auto&& action) {
            testsupport::KillReport("b " + what);
            action();
            testsupport::KillReport("e");
            w.Frame();
        };
        for (int n = 0; n < kMaxStepsPerLife; ++n) {
            const int round = static_cast<int>(rng() % 100);
            if (round < 55) {
                const int prices[] = {gm->m_firstJumpDistancePrice, gm->m_forwardVelocityPrice,
                                      gm->m_cashPrice, gm->m_parachutePrice};
                engine::CanvasGroup* const groups[] = {menu->m_groupStart.get(), menu->m_groupJetPack.get(),
                                                       menu->m_groupCash.get(), menu->m_groupParachute.get()};
                engine::GameObject* const coins[] = {
                    menu->m_imgFirstJumpCoin.get(), menu->m_imgForwardVelocityCoin.get(),
                    menu->m_imgCashCoin.get(), menu->m_imgParachuteCoin.get()};
                const int i = static_cast<int>(rng() % 4);
                // Only a purchase for coins: the button shows its coin at full colour.
                if (Stats::coins() < prices[i] || !coins[i]->activeSelf() || groups[i]->alpha() < 1) continue;
                step("U " + std::to_string(i) + " " + std::to_string(prices[i]),
                     [&] { engine::EventSystem::current()->ClickPath(paths[i]); });
            } else if (round < 80) {
                const int distance = static_cast<int>(rng() % 300);
                step("S " + std::to_string(distance), [&] { w.hub->ShowGameOver(distance, false); });
                if (round < 70)
                    step("X", [&] { w.hub->m_wndGameOver->onClickCoinsGetX2(); });
                else
                    step("T", [&] { w.hub->m_wndGameOver->onClickCoinsGet(); });
            } else if (round < 93) {
                const int money = 10 + static_cast<int>(rng() % 240);
                step("P " + std::to_string(money), [&] { w.hub->OnOfflineMoney(money); });
                if (round < 88)
                    step("Y", [&] { w.hub->m_offlineMoney->onClickGetMoneysX2(); });
                else
                    step("Q", [&] { w.hub->m_offlineMoney->onClickGetMoneys(); });
            } else if (round < 98) {
                step("C", [&] { gm->GetDiamondsOnFinish(); });
            } else {
                step("D", [&] { menu->m_btnX2Diamonds->OnClickX2Diamonds(); });
            }
        }
        ::_exit(0);
    }
};

// Registered only in a child started by the test below.
[[maybe_unused]] const bool kChildRegistered = [] {
    if (!std::getenv(kChildDirVar)) return false;
    ::testing::RegisterTest("PurchaseKillChild", "Stream", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new PurchaseStream; });
    return true;
}();

// --- The parent: the model and the checks --------------------------------------------------------

struct Profile {
    int coins = 0, totalCoins = 0, diamonds = 0, totalDiamonds = 0, skipped = 0;
    // The offline payout on the window, kept until it is taken (it survives a kill).
    int offlinePending = 0;
    std::array<int, 4> levels{1, 1, 1, 1};
    // The doubling bonus and its cool-down start together. Every life starts at the same device
    // time, so once started the bonus runs in every later life.
    bool bonus = false, cooldown = false;
    bool operator==(const Profile&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Profile& p) {
    return os << "coins " << p.coins << "/" << p.totalCoins << " diamonds " << p.diamonds << "/"
              << p.totalDiamonds << " skipped " << p.skipped << " levels " << p.levels[0] << " "
              << p.levels[1] << " " << p.levels[2] << " " << p.levels[3] << " bonus " << p.bonus << "/"
              << p.cooldown << " offline " << p.offlinePending;
}

int Price(int level) {
    return 500 + 250 * (level - 1);
}
// A run's coins: twice the distance, at least 10.
int RunCoins(int distance) {
    return (distance < 6 ? 5 : distance) * 2;
}

// The windows of one life; they do not outlive the process.
struct Screens {
    int gameOverCoins = 0, gameOverFactor = 2;
    int offlineMoney = 0, offlineFactor = 2;
};

// Applies one reported step to the model.
void Apply(const std::string& line, Profile& p, Screens& s) {
    std::istringstream in(line);
    std::string b, op;
    in >> b >> op;
    if (op == "U") {
        int i = 0, price = 0;
        in >> i >> price;
        EXPECT_EQ(price, Price(p.levels[i])) << "price of upgrade " << i;
        p.coins -= price;
        ++p.levels[i];
    } else if (op == "S") {
        int distance = 0;
        in >> distance;
        ++p.skipped;
        s.gameOverCoins = RunCoins(distance);
        s.gameOverFactor = p.skipped > 5 ? 3 : 2;
    } else if (op == "X" || op == "T") {
        const int paid = s.gameOverCoins * (op == "X" ? s.gameOverFactor : 1);
        p.coins += paid;
        p.totalCoins += paid;
        if (op == "X") p.skipped = 0;
    } else if (op == "P") {
        int money = 0;
        in >> money;
        p.offlinePending += money;
        s.offlineMoney = p.offlinePending;
        ++p.skipped;
        s.offlineFactor = p.skipped > 5 ? 3 : 2;
    } else if (op == "Y" || op == "Q") {
        const int paid = s.offlineMoney * (op == "Y" ? s.offlineFactor : 1);
        p.coins += paid;
        p.totalCoins += paid;
        p.offlinePending = 0;
        if (op == "Y") p.skipped = 0;
    } else if (op == "C") {
        const int n = p.bonus ? 2 * kChestDiamonds : kChestDiamonds;
        p.diamonds += n;
        p.totalDiamonds += n;
    } else if (op == "D") {
        if (!p.bonus) p.bonus = p.cooldown = true;
    } else {
        ADD_FAILURE() << "unknown step " << line;
    }
}

class PurchaseKill : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            (std::filesystem::temp_directory_path() / ("liftoff_purchase_kill_" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The child's clock: every life starts at the same device time, so no time passes
        // between lives (no offline earnings, no daily gift to account for).
        engine::Clock::Install(&clock_);
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        testsupport::ResetAll();
        engine::Log::SetStderr(true);
        std::filesystem::remove_all(dir_);
    }

    // Opens the store, runs `body` on it through the profile, and closes it again.
    template <class F>
    void WithStore(F body) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(StorePath(dir_), error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->movedAsidePath(), "") << "the store was unreadable";
        testsupport::PrefsScope prefs(*store);
        Stats::ResetInstance();
        body();
        Stats::ResetInstance();
    }
    static Profile Read() {
        Profile p;
        p.coins = Stats::coins();
        p.totalCoins = Stats::TotalCoins();
        p.diamonds = Stats::Diamonds();
        p.totalDiamonds = Stats::TotalDiamonds();
        p.skipped = Stats::GetParamInt("x2_skipped", 0);
        p.offlinePending = engine::PlayerPrefs::GetInt(WndOfflineMoney::kPendingKey, 0);
        p.levels = {Stats::firstJumpLevel(), Stats::forwardLevel(), Stats::cashLevel(),
                    Stats::parachuteLevel()};
        p.bonus = Stats::HasTimer(BtnX2Diamonds::kBonusTimer);
        p.cooldown = Stats::HasTimer(BtnX2Diamonds::kCooldownTimer);
        return p;
    }

    // One child life, killed `delayMs` after it reports that its stream starts (or after its
    // start when `duringStartup`).
    testsupport::KillLife RunLife(unsigned seed, int delayMs, bool duringStartup) {
        return testsupport::RunKillLife(
            {dir_, kChildDirVar, kChildSeedVar, "LIFTOFF_PURCHASE_", "PurchaseKillChild.Stream"}, seed,
            delayMs, duringStartup);
    }

    testsupport::ResetScope reset_;
    std::string dir_;
    engine::SettableClock clock_;
};

TEST_F(PurchaseKill, AKillAtAnyMomentLeavesEachPurchaseAndRewardWholeOrAbsent) {
    WithStore([] {
        Stats::coins(kStartCoins);
        Stats::MaxFlyDistance(2500);  // the parachute can be bought too
    });
    Profile model;
    WithStore([&] { model = Read(); });
    ASSERT_EQ(model.coins, kStartCoins);
    ASSERT_EQ(model.totalCoins, kStartCoins);

    std::mt19937 rng(20260301);
    int midStep = 0, steps = 0;
    for (int life = 0; life < 40; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        const bool duringStartup = life % 8 == 7;
        const int delayMs = duringStartup ? static_cast<int>(rng() % 60) : 1 + static_cast<int>(rng() % 80);
        testsupport::KillLife run = RunLife(static_cast<unsigned>(rng()), delayMs, duringStartup);
        ASSERT_TRUE(run.childLog.empty()) << "the child failed on its own:\n" << run.childLog;

        // Steps that returned, and the one under way when the process died.
        Profile done = model;
        Screens screens;
        std::string underWay;
        for (const std::string& line : run.lines) {
            if (line == "r") continue;
            if (line == "e") {
                Apply(underWay, done, screens);
                underWay.clear();
                ++steps;
            } else {
                underWay = line;
            }
        }
        Profile whole = done;
        Screens after = screens;
        if (!underWay.empty()) Apply(underWay, whole, after);

        ASSERT_EQ(testsupport::IntegrityCheck(StorePath(dir_)), "ok");
        Profile stored;
        WithStore([&] { stored = Read(); });
        if (!underWay.empty() && stored == whole && !(whole == done)) ++midStep;
        ASSERT_TRUE(stored == done || stored == whole)
            << "stored:   " << stored << "\nreturned: " << done << "\nwith the step under way (" << underWay
            << "): " << whole;

        // Every coin earned is counted once in the lifetime total; what is missing from the
        // balance went into levels, at their prices.
        long long spent = 0;
        for (int level : stored.levels)
            for (int l = 1; l < level; ++l) spent += Price(l);
        EXPECT_EQ(stored.coins + spent, stored.totalCoins);
        EXPECT_EQ(stored.diamonds, stored.totalDiamonds);
        model = stored;
    }
    // The stream really ran: steps returned and levels were bought.
    EXPECT_GT(steps, 40);
    EXPECT_GT(model.levels[0] + model.levels[1] + model.levels[2] + model.levels[3], 4);
    RecordProperty("steps", steps);
    RecordProperty("kills_after_a_step_landed_unreported", midStep);
}

}  // namespace
