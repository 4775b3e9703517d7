/*
 * Runs the achievements window inside a whole test world and checks its ladders of goals: when a
 * level can be claimed, what it pays, how the bars and buttons look, and when a new goal is
 * announced. Tests seed the saved statistics first, start the world, replace a ladder's levels
 * where exact goals matter, then show the window so that its buttons are computed again. Claims go
 * through simulated finger taps or direct calls, and results are read from both the statistics and
 * the widgets. A recording preference store shows that a claim and its prize are written together.
 * The last tests need no window: they cover the enable decision, the split of prizes and the
 * counting of unlock masks.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "fx/EffectProc.h"
#include "fx/FxScaleLoop.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/AchievementProgress.h"
#include "profile/BtnAchievements.h"
#include "profile/WndAchievements.h"
#include "ui/UiWorld.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"

namespace {

using uitest::UiWorld;
using A = BtnAchievements::Achievement;
using P = BtnAchievements::AchievementPrize;

class Achievements : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DeviceInfo::screenSize(540, 960);
        engine::Input::screenSize(glm::vec2(540, 960));
        Stats::level(5);
        // The feature is stored as on because a fresh profile first seen at level 5 would be
        // decided as off.
        Stats::AchivEnable(1);
    }
    // Kept apart from SetUp so that a test can seed statistics first; goals already reached when
    // the world starts are treated differently from those crossed later.
    void Start() {
        w.Start();
        w.Run(1.5f);  // past the loading window
        wnd = w.hub->m_wndAchievements.get();
    }
    // Gives null when the window has no button of that kind; callers use the result unchecked, so
    // a missing ladder crashes the test instead of failing it.
    BtnAchievements* Ladder(A kind) const {
        for (BtnAchievements* b : wnd->m_btnAchievements)
            if (b->m_achievement == kind) return b;
        return nullptr;
    }
    static engine::Button* ButtonOf(BtnAchievements* b) { return b->GetComponent<engine::Button>(); }
    // A finger on the button's centre, lifted a frame later.
    void Tap(BtnAchievements* b) {
        // The point is taken from the current screen rectangle on every tap, since showing the
        // window can move a button to another row.
        const engine::UiRect r = engine::RectTransform::Of(b->gameObject())->screenRect();
        const glm::vec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        engine::Input::PushPointer(true, c);
        w.Frame();
        engine::Input::PushPointer(false, c);
        w.Frame();
    }
    // True only if the button carries exactly one effect, a scale loop, whose sampled extremes
    // match the given range. It drives the effect by hand, so the button's scale and the loop's
    // start time are changed afterwards.
    static bool Breathes(BtnAchievements* b, float from, float to) {
        auto* fx = b->GetComponent<EffectProc>();
        if (!fx || fx->listEffects.size() != 1) return false;
        auto* loop = dynamic_cast<FxScaleLoop*>(fx->listEffects.front().get());
        if (!loop) return false;
        // Sample the loop: its scale stays within the range and reaches both ends.
        float lo = 10, hi = -10;
        // The start values 10 and -10 lie outside any expected scale, so the first sample replaces
        // both.
        for (int i = 0; i < 120; ++i) {
            fx->UpdateEffects();
            const float s = b->transform().localScale().x;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
            // No world frame runs here, so moving the start back by a sixtieth of a second makes
            // the loop look one frame older; 120 rounds cover about two seconds.
            loop->timeStart -= 1 / 60.0f;
        }
        // The samples may miss the exact turning points of the loop, hence the tolerance of 0.01.
        return std::abs(lo - from) < 0.01f && std::abs(hi - to) < 0.01f;
    }
    static float Y(BtnAchievements* b) { return b->transform().localPosition().y; }

    UiWorld w;
    // Borrowed from the hub and null until Start has run.
    WndAchievements* wnd = nullptr;
};

TEST_F(Achievements, AGoalMetExactlyIsClaimableAndBreathesAndWholeMetresCount) {
    Stats::MaxFlyDistance(49.9f);
    Start();
    BtnAchievements* distance = Ladder(A::distance);
    // Each pair is goal, then prize: {50, 100} reads as 50 metres for 100 coins. The levels are
    // replaced before Show, which brings the button up to date.
    distance->m_achievmentLevels = {{50, 100}, {100, 200}};
    wnd->Show(true);
    EXPECT_FALSE(ButtonOf(distance)->interactable()) << "499.9 m is not 500 m: whole metres count";
    EXPECT_FALSE(distance->IsUnlocked());

    Stats::MaxFlyDistance(50.0f);
    wnd->Show(true);
    EXPECT_TRUE(ButtonOf(distance)->interactable());
    EXPECT_EQ(distance->m_imgFillOpenedFactor->color(), distance->m_colorFullFill);
    EXPECT_FLOAT_EQ(distance->m_imgFillOpenedFactor->fillAmount(), 1.0f);
    EXPECT_TRUE(Breathes(distance, 1.0f, 1.07f));
    EXPECT_EQ(distance->m_txtAchievementGoal->text(), "FLY OVER '50' M");
    EXPECT_EQ(distance->m_txtAchievementPrize->text(), "x 100");
    EXPECT_TRUE(distance->m_imgCoin->activeSelf());
    EXPECT_FALSE(distance->m_imgDiamont->activeSelf());
}

TEST_F(Achievements, BarsStartAtTheBaseOfTheLadder) {
    struct Case {
        A kind;
        int progress;
        std::vector<AchievmentData> levels;
        int claimed;
        float fill;
    };
    // The fill is (progress - base) / (goal - base), held at 1. Upgrades at 3 of 5 give (3 - 1) /
    // (5 - 1) = 0.5; level 7 with the goal 4 claimed gives (7 - 4) / (10 - 4) = 0.5; 12 between 5
    // and 10 would be 1.4 and shows 1.
    const Case cases[] = {
        {A::upgradeTramplin, 1, {{5, 10}}, 0, 0.0f},          // upgrade levels start at 1
        {A::upgradeTramplin, 3, {{5, 10}}, 0, 0.5f},          //
        {A::level, 2, {{4, 10}}, 0, 0.5f},                    // counts from 0
        {A::level, 7, {{4, 10}, {10, 20}}, 1, 0.5f},          // from the previous goal
        {A::upgradeOffline, 12, {{5, 1}, {10, 2}}, 1, 1.0f},  // beyond the goal: full
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(BtnAchievements::KindName(c.kind) + std::string(" ") + std::to_string(c.progress));
        // Only the level ladder takes the case's progress as the player's level; for the other
        // kinds it stays at the fixture's 5.
        Stats::level(c.kind == A::level ? c.progress : 5);
        Stats::firstJumpLevel(c.progress);
        Stats::cashLevel(c.progress);
        BtnAchievements* b = Ladder(c.kind);
        b->m_achievmentLevels = c.levels;
        b->ClaimedLevels(c.claimed);
        // The button is refreshed directly, so the window need not be shown and the rows are not
        // involved.
        b->UpdateButtonData();
        EXPECT_NEAR(b->m_imgFillOpenedFactor->fillAmount(), c.fill, 1e-5f);
        EXPECT_EQ(b->m_imgFillOpenedFactor->color(), c.fill >= 1 ? b->m_colorFullFill : b->m_colorFill);
    }
}

TEST_F(Achievements, ClaimingEveryLevelPaysEachOnceAndEndsAtMax) {
    // 500 metres is past both goals, so the two levels can be claimed one after the other without
    // further flying.
    Stats::MaxFlyDistance(500);
    Stats::coins(40);
    Start();
    uitest::TraceFile trace;
    BtnAchievements* distance = Ladder(A::distance);
    distance->m_achievmentLevels = {{50, 100}, {100, 7}};
    wnd->Show(true);

    Tap(distance);
    EXPECT_EQ(Stats::AchivDistance(), 1);
    EXPECT_EQ(Stats::coins(), 140);
    EXPECT_TRUE(ButtonOf(distance)->interactable()) << "the next level is reached too";
    EXPECT_EQ(distance->m_txtAchievementGoal->text(), "FLY OVER '100' M");

    // Two taps land in one frame: the second finds the last level already claimed.
    distance->OnClickGetPrize();
    distance->OnClickGetPrize();
    EXPECT_EQ(Stats::AchivDistance(), 2);
    // 40 + 100 + 7 = 147; had the second call paid again, the balance would be 154.
    EXPECT_EQ(Stats::coins(), 147);

    EXPECT_TRUE(distance->IsMaxLevel(false));
    EXPECT_EQ(distance->m_txtAchievementPrize->text(), "MAX");
    EXPECT_EQ(distance->m_txtAchievementGoal->text(), "FLY OVER '100' M") << "the last goal";
    EXPECT_FALSE(ButtonOf(distance)->interactable());
    EXPECT_FALSE(distance->m_imgCoin->activeSelf());
    EXPECT_FALSE(distance->m_imgDiamont->activeSelf());
    EXPECT_FLOAT_EQ(distance->m_imgFillOpenedFactor->fillAmount(), 1.0f);
    // A finished ladder has a full bar in the ordinary colour; the full-fill colour is kept for a
    // goal that waits to be claimed.
    EXPECT_EQ(distance->m_imgFillOpenedFactor->color(), distance->m_colorFill);
    EXPECT_FALSE(distance->GetComponent<EffectProc>()->HasEffects()) << "no breathing at MAX";

    // A tap on the MAX button does nothing.
    Tap(distance);
    EXPECT_EQ(Stats::AchivDistance(), 2);
    EXPECT_EQ(Stats::coins(), 147);

    const auto lines = trace.Lines("achievement");
    // One line for each paid claim: neither the repeated call nor the tap at MAX may add another.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "distance");
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[0]["prize"], "coin");
    EXPECT_EQ(lines[0]["amount"], 100);
    EXPECT_EQ(lines[1]["level"], 2);
    EXPECT_EQ(lines[1]["amount"], 7);
}

// A store that notes, for every write, which atomic scope it landed in (0 = none).
class ScopedWrites : public engine::PreferenceStore {
public:
    int GetInt(std::string_view k, int d) override { return inner_.GetInt(k, d); }
    float GetFloat(std::string_view k, float d) override { return inner_.GetFloat(k, d); }
    std::string GetString(std::string_view k, std::string_view d) override { return inner_.GetString(k, d); }
    void SetInt(std::string_view k, int v) override {
        Note(k);
        inner_.SetInt(k, v);
    }
    void SetFloat(std::string_view k, float v) override {
        Note(k);
        inner_.SetFloat(k, v);
    }
    void SetString(std::string_view k, std::string_view v) override {
        Note(k);
        inner_.SetString(k, v);
    }
    // Reads and deletions are passed on without a note; only the three setters are recorded.
    bool HasKey(std::string_view k) override { return inner_.HasKey(k); }
    void DeleteKey(std::string_view k) override { inner_.DeleteKey(k); }
    void DeleteAll() override { inner_.DeleteAll(); }
    void Flush() override { inner_.Flush(); }
    void BeginAtomic() override {
        // Only the outermost begin takes a new number, so nested scopes count as one change.
        // Begin, begin, write, commit, commit notes scope 1, and the next outermost begin opens
        // scope 2.
        if (depth_++ == 0) ++scope_;
        inner_.BeginAtomic();
    }
    void CommitAtomic() override {
        // Relies on every commit having its begin; an extra one would make the depth negative, and
        // later writes would be noted under the wrong scope.
        --depth_;
        inner_.CommitAtomic();
    }
    // Finds the first recorded write of the key, so clear the list before the action under test.
    // -1 means the key was never written, 0 that it was written outside any scope.
    int ScopeOf(const std::string& key) const {
        for (const auto& [k, scope] : writes)
            if (k == key) return scope;
        return -1;
    }
    std::vector<std::pair<std::string, int>> writes;

private:
    // The key is copied because the view may not outlive the call.
    void Note(std::string_view k) { writes.emplace_back(std::string(k), depth_ ? scope_ : 0); }
    engine::MemoryPreferenceStore inner_;
    int depth_ = 0, scope_ = 0;
};

TEST_F(Achievements, AClaimAndItsPrizeLandInOneStoreChange) {
    ScopedWrites store;
    engine::PlayerPrefs::Install(&store);
    w.profileStore = &store;  // the world starts on this store
    // SetUp wrote these values before this store was installed, so they are seeded again here.
    Stats::level(5);
    Stats::AchivEnable(1);
    Stats::TotalCoins(1500);
    Start();
    wnd->Show(true);
    // Drops the writes made by seeding, starting and showing, so that what follows is due to the
    // taps alone.
    store.writes.clear();
    Tap(Ladder(A::distance));  // nothing reached: no write at all
    EXPECT_TRUE(store.writes.empty());
    Tap(Ladder(A::totalCoins));  // pays diamonds
    const int scope = store.ScopeOf("achiv_total_coins");
    // Rules out both -1 and 0; otherwise three keys written outside any scope would agree with
    // each other and pass.
    EXPECT_GT(scope, 0);
    EXPECT_EQ(store.ScopeOf("diamonds"), scope);
    EXPECT_EQ(store.ScopeOf("total_diamonds"), scope);
    // The store is a local that is destroyed before the fixture's world, so the world quits and
    // both pointers to the store are replaced before the test returns.
    w.Quit();
    w.profileStore = nullptr;
    engine::PlayerPrefs::Install(&w.prefs);
}

TEST_F(Achievements, ATapOnALadderInProgressPaysNothing) {
    Start();
    BtnAchievements* videos = Ladder(A::rewardedVideo);
    videos->m_achievmentLevels = {{3, 10}};
    wnd->Show(true);
    const int diamonds = Stats::Diamonds();
    EXPECT_FALSE(ButtonOf(videos)->interactable());
    // An unreached video ladder swings below its normal size, 0.98 to 1, while the claimable
    // distance ladder above swings over it, 1 to 1.07.
    EXPECT_TRUE(Breathes(videos, 0.98f, 1.0f)) << "the video ladder invites even before its goal";
    Tap(videos);
    EXPECT_EQ(Stats::AchivRewardedVideo(), 0);
    EXPECT_EQ(Stats::Diamonds(), diamonds);
}

TEST_F(Achievements, PrizesSplitIntoSixSharesThatAddUp) {
    struct Case {
        int prize;
        std::vector<int> shares;
    };
    // The first five shares are the prize divided by six, rounded down, and the last takes the
    // rest: 1001 gives 5 x 166 = 830 and then 171. Prizes under six come entirely in the last
    // share.
    const Case cases[] = {
        {10, {1, 1, 1, 1, 1, 5}}, {3, {0, 0, 0, 0, 0, 3}},
        {12, {2, 2, 2, 2, 2, 2}}, {1001, {166, 166, 166, 166, 166, 171}},
        {0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int> got = WndAchievements::PrizeShares(50, c.prize);
        EXPECT_EQ(got, c.shares) << c.prize;
        EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), c.prize);
    }
}

TEST_F(Achievements, TheCounterClimbsAsThePrizesLandAndTheClonesGoOnHide) {
    Stats::Diamonds(20);
    Stats::TotalCoins(5000);
    Start();
    BtnAchievements* total = Ladder(A::totalCoins);
    total->m_achievmentLevels = {{1000, 10}};
    wnd->Show(true);
    // Counted with the window already open, so that only the clones made by the claim can raise
    // it.
    const std::size_t objects = w.scene->objectCount();
    Tap(total);
    EXPECT_EQ(Stats::Diamonds(), 30) << "the store holds the new balance at once";
    EXPECT_EQ(wnd->m_spawnedCoins.size(), 6u);
    // The label lags behind the store on purpose: it still shows the old balance until the flying
    // prizes arrive.
    EXPECT_EQ(wnd->m_txtDiamonds->text(), "20");
    std::vector<std::string> seen;
    for (int i = 0; i < 90; ++i) {
        w.Frame();
        const std::string t = wnd->m_txtDiamonds->text();
        // Repeats are dropped, leaving only the changes of the label; at least one value between
        // 20 and 30 must appear.
        if (seen.empty() || seen.back() != t) seen.push_back(t);
    }
    EXPECT_EQ(seen.front(), "20");
    EXPECT_EQ(seen.back(), "30");
    EXPECT_GE(seen.size(), 3u) << "it climbs in steps";
    wnd->Hide();
    w.Frame();
    EXPECT_TRUE(wnd->m_spawnedCoins.empty());
    EXPECT_EQ(w.scene->objectCount(), objects);
}

TEST_F(Achievements, ButtonsOrderClaimableThenInProgressThenMax) {
    Stats::MaxFlyDistance(1000);
    Stats::level(6);
    Start();
    // Every ladder in progress except: distance at MAX, level and openHats claimable.
    for (BtnAchievements* b : wnd->m_btnAchievements) b->m_achievmentLevels = {{1000000, 1}};
    // One goal, already claimed, puts distance at MAX. Level 6 passes the goal of 5, and a goal of
    // 0 hats is met by any count, while a million stays out of reach for the rest.
    Ladder(A::distance)->m_achievmentLevels = {{10, 1}};
    Ladder(A::distance)->ClaimedLevels(1);
    Ladder(A::level)->m_achievmentLevels = {{5, 1}};
    Ladder(A::openHats)->m_achievmentLevels = {{0, 1}};
    wnd->Show(true);

    const float y0 = wnd->m_firstButtonPos.y, d = wnd->m_buttonDist;
    std::vector<A> order(wnd->m_btnAchievements.size());
    for (BtnAchievements* b : wnd->m_btnAchievements) {
        // Turns a height back into a row number, counting down from the first button; rounding
        // absorbs float error.
        const int slot = static_cast<int>(std::lround((y0 - Y(b)) / d));
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, static_cast<int>(order.size()));
        order[static_cast<std::size_t>(slot)] = b->m_achievement;
    }
    // Two claimable ladders, nine in progress, then the finished one.
    const std::vector<A> expected = {A::level,          A::openHats,   A::upgradeTramplin, A::upgradeJetpack,
                                     A::upgradeOffline, A::totalCoins, A::totalDiamonds,   A::openJetpacks,
                                     A::openCharacters, A::openBikes,  A::rewardedVideo,   A::distance};
    EXPECT_EQ(order, expected);
    // Finished ladders keep their row, so all twelve count towards the scroll height.
    EXPECT_FLOAT_EQ(wnd->m_scrollContentBound->rect().height, d * 12 + wnd->m_sizeOffset);

    // The first ladder keeps the top while it is not finished.
    Ladder(A::distance)->ClaimedLevels(0);
    Stats::MaxFlyDistance(1);
    wnd->Show(true);
    // With its claim taken back and only 1 of 10 metres flown, distance is merely in progress, yet
    // it stands above the claimable level ladder.
    EXPECT_FLOAT_EQ(Y(Ladder(A::distance)), y0);
    EXPECT_FLOAT_EQ(Y(Ladder(A::level)), y0 - d);
}

TEST_F(Achievements, GoalsReachedBeforeTheStartAreNotNewAndACrossingIsReportedOnce) {
    // 60 lies between the first two goals, 50 and 100, so exactly one is reached before the world
    // starts.
    Stats::MaxFlyDistance(60);
    Start();
    BtnAchievements* distance = Ladder(A::distance);
    ASSERT_EQ(distance->m_achievmentLevels.front().goal, 50);
    EXPECT_FALSE(wnd->IsHaveNewAchievement()) << "reached before the start";
    EXPECT_TRUE(wnd->IsHaveUnlocked()) << "but still claimable";

    Stats::MaxFlyDistance(150);  // crosses the second goal (100)
    // Asking uses up the report, so code that only wants to know whether something can be claimed
    // must ask IsHaveUnlocked instead.
    EXPECT_TRUE(wnd->IsHaveNewAchievement());
    EXPECT_FALSE(wnd->IsHaveNewAchievement()) << "reported once";

    // Kinds outside the check never report, however far they go.
    Stats::firstJumpLevel(40);
    EXPECT_FALSE(wnd->IsHaveNewAchievement());
}

TEST_F(Achievements, TheMenuNoticeAndTheGameOverBannerFollowTheLadders) {
    Stats::level(4);  // one short of the first goal of the jumps
    Start();
    WndMainMenu* menu = w.hub->m_mainMenu.get();
    menu->UpdateData(true);
    EXPECT_FALSE(menu->m_txtNewAchievement->activeSelf());
    Stats::MaxFlyDistance(70);
    menu->UpdateData(true);
    EXPECT_TRUE(menu->m_txtNewAchievement->activeSelf());

    w.hub->ShowGameOver(70, true);
    // The menu showed its notice for the same goal just before, so refreshing the menu must not
    // use up the report the banner depends on.
    EXPECT_EQ(w.hub->m_wndGameOver->m_newRecord->text(), "TASK COMPLETED");
    w.hub->m_wndGameOver->Hide();
    w.hub->ShowGameOver(70, true);
    EXPECT_EQ(w.hub->m_wndGameOver->m_newRecord->text(), "NEW BEST") << "the goal was reported already";
}

TEST_F(Achievements, TheFeatureIsDecidedOnceByTheFirstLevelSeen) {
    struct Case {
        int firstLevel;
        int laterLevel;
        bool enabled;
    };
    // The limit lies between 2 and 3: a first level up to 2 turns the feature on, 3 or more turns
    // it off, and the later level must not change that either way.
    for (const Case& c : {Case{0, 9, true}, Case{2, 5, true}, Case{3, 0, false}, Case{7, 7, false}}) {
        SCOPED_TRACE(c.firstLevel);
        // Removes the decision stored by SetUp or by the previous case; without this the first
        // question would only read it back.
        engine::PlayerPrefs::DeleteAll();
        Stats::level(c.firstLevel);
        // This first question makes the decision and stores it, so it has to come before the level
        // changes.
        EXPECT_EQ(WndAchievements::IsAchivEnable(), c.enabled);
        Stats::level(c.laterLevel);
        EXPECT_EQ(WndAchievements::IsAchivEnable(), c.enabled);
        EXPECT_EQ(Stats::AchivEnable(), c.enabled ? 1 : 0);
    }
}

TEST(AchievementProgress, UnlockedCountsComeFromTheMasks) {
    struct Case {
        const char* mask;
        int catalogue;
        int unlocked;
    };
    // Only the character 1 counts, and a catalogue size limits how many characters are read:
    // "1011" with 3 looks at "101" and gives 2, while -1 sets no limit and gives 3. A catalogue
    // longer than the mask adds nothing.
    for (const Case& c : {Case{"1", -1, 1}, Case{"1011", 3, 2}, Case{"1011", -1, 3}, Case{"10x1", -1, 2},
                          Case{"", 5, 0}, Case{"111", 8, 3}}) {
        EXPECT_EQ(AchievementProgress::UnlockedInMask(c.mask, c.catalogue), c.unlocked) << c.mask;
    }
}

}  // namespace
