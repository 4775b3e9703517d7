/*
 * Runs one achievement ladder: it sets live progress against the goal of the next unclaimed level,
 * draws the result on a button and pays the prize when that button is tapped. Two level counters
 * drive it. The claimed one is read from and written to Stats by kind and decides what can be
 * paid; the cached one is held in memory and decides what counts as newly reached. GetGoals serves
 * both through its useCached flag. The kind and levels must be filled in before Init, which seeds
 * the cached counter from them.
 */
#include "profile/BtnAchievements.h"

#include <algorithm>

#include "fx/EffectProc.h"
#include "fx/FxScaleLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/AchievementProgress.h"
#include "profile/Stats.h"
#include "profile/WndAchievements.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"

namespace {
using A = BtnAchievements::Achievement;

// Only these kinds are reported as newly reached (the game-over banner).
bool ReportsNew(A kind) {
    return kind == A::distance || kind == A::level || kind == A::totalCoins || kind == A::totalDiamonds ||
           kind == A::openHats;
}

void StillButton(engine::GameObject& go) {
    // Effects go first, then the scale: a loop stopped midway can leave the button slightly
    // enlarged, and one still attached could write over the reset. Each refresh passes through
    // here, so scale loops do not pile up.
    EffectProc::GetProc(&go)->ClearEffects();
    go.transform().localScale(glm::vec3(1));
}
}  // namespace

const char* BtnAchievements::KindName(Achievement kind) {
    switch (kind) {
        case A::distance:
            return "distance";
        case A::level:
            return "level";
        case A::upgradeTramplin:
            return "upgradeTramplin";
        case A::upgradeJetpack:
            return "upgradeJetpack";
        case A::upgradeOffline:
            return "upgradeOffline";
        case A::totalCoins:
            return "totalCoins";
        case A::totalDiamonds:
            return "totalDiamonds";
        case A::openHats:
            return "openHats";
        case A::openJetpacks:
            return "openJetpacks";
        case A::openCharacters:
            return "openCharacters";
        case A::openBikes:
            return "openBikes";
        case A::rewardedVideo:
            return "rewardedVideo";
    }
    return "unknown";
}

// Upgrade levels and unlocked counts include the starting item, so their bars start at 1.
bool BtnAchievements::StartsAtOne(Achievement kind) {
    // This matters for the first level only. With a first goal of 3 hats, one open hat shows an
    // empty bar, (1 - 1) / (3 - 1), and two show half.
    switch (kind) {
        case A::upgradeTramplin:
        case A::upgradeJetpack:
        case A::upgradeOffline:
        case A::openHats:
        case A::openJetpacks:
        case A::openCharacters:
        case A::openBikes:
            return true;
        default:
            return false;
    }
}

// The count is also the index of the next level to claim: 0 points at the first entry, and a value
// equal to the number of levels means the ladder is finished.
int BtnAchievements::ClaimedLevels() const {
    switch (m_achievement) {
        case A::distance:
            return Stats::AchivDistance();
        case A::level:
            return Stats::AchivLevel();
        case A::upgradeTramplin:
            return Stats::AchivTramplin();
        case A::upgradeJetpack:
            return Stats::AchivJetpack();
        case A::upgradeOffline:
            return Stats::AchivOffline();
        case A::totalCoins:
            return Stats::AchivTotalCoins();
        case A::totalDiamonds:
            return Stats::AchivTotalDiamonds();
        case A::openHats:
            return Stats::AchivOpenHats();
        case A::openJetpacks:
            return Stats::AchivOpenJetpacks();
        case A::openCharacters:
            return Stats::AchivOpenCharacters();
        case A::openBikes:
            return Stats::AchivOpenBikes();
        case A::rewardedVideo:
            return Stats::AchivRewardedVideo();
    }
    return 0;
}

// It can be const because the write goes to Stats and no member changes. The cached counter is not
// touched here; CheckCached catches it up later.
void BtnAchievements::ClaimedLevels(int value) const {
    switch (m_achievement) {
        case A::distance:
            Stats::AchivDistance(value);
            break;
        case A::level:
            Stats::AchivLevel(value);
            break;
        case A::upgradeTramplin:
            Stats::AchivTramplin(value);
            break;
        case A::upgradeJetpack:
            Stats::AchivJetpack(value);
            break;
        case A::upgradeOffline:
            Stats::AchivOffline(value);
            break;
        case A::totalCoins:
            Stats::AchivTotalCoins(value);
            break;
        case A::totalDiamonds:
            Stats::AchivTotalDiamonds(value);
            break;
        case A::openHats:
            Stats::AchivOpenHats(value);
            break;
        case A::openJetpacks:
            Stats::AchivOpenJetpacks(value);
            break;
        case A::openCharacters:
            Stats::AchivOpenCharacters(value);
            break;
        case A::openBikes:
            Stats::AchivOpenBikes(value);
            break;
        case A::rewardedVideo:
            Stats::AchivRewardedVideo(value);
            break;
    }
}

const std::string& BtnAchievements::KindText() const {
    switch (m_achievement) {
        case A::distance:
            return m_textDistance;
        case A::level:
            return m_textLevel;
        case A::upgradeTramplin:
            return m_textTramplin;
        case A::upgradeJetpack:
            return m_textJetpack;
        case A::upgradeOffline:
            return m_textOffline;
        case A::totalCoins:
            return m_textTotalCoins;
        case A::totalDiamonds:
            return m_textTotalDiamonds;
        case A::openHats:
            return m_textOpenHats;
        case A::openJetpacks:
            return m_textOpenJetpacks;
        case A::openCharacters:
            return m_textOpenCharacters;
        case A::openBikes:
            return m_textOpenBikes;
        case A::rewardedVideo:
            return m_textRewVideo;
    }
    return m_textDistance;
}

void BtnAchievements::Init(WndAchievements* wndAchievements) {
    m_wndAchievements = wndAchievements;
    if (engine::Image* icon = m_imgIcon.get()) {
        // An empty name keeps the sprite the icon already has; scale and colour are applied either
        // way.
        if (!m_imgIconForButton.empty()) icon->sprite(m_imgIconForButton.c_str());
        icon->transform().localScale(glm::vec3(m_iconScale));
        icon->color(m_iconColor);
    }
    // Levels already reached at this point are absorbed into the cached counter, so a later
    // IsUnlockedNow answers true only for progress made since.
    CheckCached();
}

int BtnAchievements::ClampMaxLevel(int currentLevel) const {
    const int last = static_cast<int>(m_achievmentLevels.size()) - 1;
    // Without levels `last` is -1, and std::clamp needs a lower bound no greater than the upper,
    // hence the inner max. With 5 levels, 5 claimed becomes 4. With none the result is still 0, so
    // callers must check for an empty list before indexing.
    return std::clamp(currentLevel, 0, std::max(0, last));
}

bool BtnAchievements::IsMaxLevel(bool useCached) const {
    const int level = useCached ? m_cachedAchievementLevel : ClaimedLevels();
    // The counter is compared unclamped. An empty ladder gives 0 >= 0 and counts as finished, so
    // it is never claimable or reported.
    return level >= static_cast<int>(m_achievmentLevels.size());
}

int BtnAchievements::GetPrevGoal(int level, bool minGoal) const {
    // This is where the bar starts. With goals 10, 50 and 100, level 2 gives 50; level 0 has no
    // goal before it and falls back to 0 or 1.
    if (level <= 0 || m_achievmentLevels.empty()) return minGoal ? 1 : 0;
    return m_achievmentLevels[static_cast<std::size_t>(ClampMaxLevel(level - 1))].goal;
}

void BtnAchievements::GetPrizeData(int& goal, int& goalPrev, int& goalCurrent, int& prize, std::string& text,
                                   int& level, bool useCached) const {
    text = KindText();
    GetGoals(goal, goalPrev, goalCurrent, prize, level, useCached);
}

void BtnAchievements::GetGoals(int& goal, int& goalPrev, int& goalCurrent, int& prize, int& level,
                               bool useCached) const {
    // A finished ladder is clamped to its last entry so that its goal can still be shown. The
    // outputs alone therefore can't tell it from a ladder whose last level is open; callers ask
    // IsMaxLevel for that.
    level = ClampMaxLevel(useCached ? m_cachedAchievementLevel : ClaimedLevels());
    goalCurrent = AchievementProgress::Value(m_achievement);
    if (m_achievmentLevels.empty()) {
        // Callers pass uninitialised variables, so this path has to set every output too; `level`
        // and `goalCurrent` already have their values.
        goal = prize = 0;
        goalPrev = GetPrevGoal(0, StartsAtOne(m_achievement));
        return;
    }
    const AchievmentData& d = m_achievmentLevels[static_cast<std::size_t>(level)];
    goal = d.goal;
    prize = d.prize;
    goalPrev = GetPrevGoal(level, StartsAtOne(m_achievement));
}

bool BtnAchievements::IsUnlocked() const {
    // This has to come before the goal test: on a finished ladder GetGoals returns the last level
    // again, whose goal is usually met, and the prize could be claimed over and over.
    if (IsMaxLevel(false)) return false;
    int goal, goalPrev, goalCurrent, prize, level;
    GetGoals(goal, goalPrev, goalCurrent, prize, level, false);  // the bot asks at every look
    return goalCurrent >= goal;
}

bool BtnAchievements::IsUnlockedNow(bool isCheckCached) {
    // The cached counter is tested here for the same clamping reason. Kinds that are not reported
    // stop here as well, so CheckCached never moves their cached counter beyond the claimed one.
    if (IsMaxLevel(true) || !ReportsNew(m_achievement)) return false;
    int goal, goalPrev, goalCurrent, prize, level;
    GetGoals(goal, goalPrev, goalCurrent, prize, level, true);
    if (goalCurrent < goal) return false;
    // With true the news is used up: the cached counter moves past everything reached, and several
    // levels crossed at once give a single true. With false the call only looks. CheckCached calls
    // back with false, which keeps the two from recursing endlessly.
    if (isCheckCached) CheckCached();
    return true;
}

void BtnAchievements::CheckCached() {
    // Taking the larger value keeps reached but unclaimed levels from being reported again. With
    // goals 10, 50 and 100, a progress of 60 and nothing claimed, the loop below goes from 0 to 2
    // and stops at 100; at the latest it ends when the counter equals the number of levels.
    m_cachedAchievementLevel = std::max(m_cachedAchievementLevel, ClaimedLevels());
    while (IsUnlockedNow(false)) ++m_cachedAchievementLevel;
}

std::string BtnAchievements::GoalText(const std::string& text, int goal) const {
    // Translated before the number goes in, so one entry serves every goal.
    const std::string local = Localization::Tr(text);
    const std::size_t at = local.find(m_splitSymbol);
    const std::string number = "'" + std::to_string(goal) + "'";
    // A text without the symbol, such as a translation that dropped it, still shows its goal at
    // the end. Otherwise just the first symbol is replaced: "OPEN @ HATS" with 5 becomes "OPEN '5'
    // HATS".
    if (at == std::string::npos) return local + " " + number;
    return local.substr(0, at) + number + local.substr(at + 1);
}

void BtnAchievements::UpdateButtonData() {
    auto* button = GetComponent<engine::Button>();
    int goal, goalPrev, goalCurrent, prize, level;
    std::string text;
    GetPrizeData(goal, goalPrev, goalCurrent, prize, text, level, false);

    // The finished ladder is drawn apart and returns early, because the clamped data would
    // otherwise present the last level as claimable once more. The claimed counter is used, so a
    // level that is reached but not yet paid keeps its button active.
    if (IsMaxLevel(false)) {
        StillButton(gameObject());
        if (m_imgCoin) m_imgCoin->SetActive(false);
        if (m_imgDiamont) m_imgDiamont->SetActive(false);
        if (engine::Image* bar = m_imgFillOpenedFactor.get()) {
            bar->fillAmount(1);
            bar->color(m_colorFill);
        }
        // GetPrizeData clamps to the last level, so this is the last goal.
        if (m_txtAchievementGoal) m_txtAchievementGoal->text(GoalText(text, goal));
        if (m_txtAchievementPrize) m_txtAchievementPrize->text(Localization::Tr("MAX"));
        if (button) button->interactable(false);
        return;
    }

    const bool reached = goalCurrent >= goal;
    if (m_imgCoin) m_imgCoin->SetActive(m_prize == AchievementPrize::coin);
    if (m_imgDiamont) m_imgDiamont->SetActive(m_prize == AchievementPrize::diamond);
    if (m_txtAchievementGoal) m_txtAchievementGoal->text(GoalText(text, goal));
    if (m_txtAchievementPrize) m_txtAchievementPrize->text("x " + std::to_string(prize));
    if (button) button->interactable(reached);
    if (engine::Image* bar = m_imgFillOpenedFactor.get()) {
        const float span = static_cast<float>(goal - goalPrev);
        // The bar covers only the stretch between two goals: from 100 to 500, a progress of 300
        // gives 200 / 400, or half. Equal goals would divide by zero, so the bar is then simply
        // full or empty.
        const float fill =
            span != 0 ? static_cast<float>(goalCurrent - goalPrev) / span : (reached ? 1.0f : 0.0f);
        // Progress can run past the goal while a level waits to be claimed, or lie below the
        // starting value, so the ratio is limited to the bar's range.
        bar->fillAmount(std::clamp(fill, 0.0f, 1.0f));
        bar->color(reached ? m_colorFullFill : m_colorFill);
    }

    StillButton(gameObject());
    EffectProc* fx = EffectProc::GetProc(&gameObject());
    if (reached)
        fx->Add<FxScaleLoop>(1.0f, 1.07f, 4.0f);
    else if (m_achievement == Achievement::rewardedVideo)
        fx->Add<FxScaleLoop>(0.98f, 1.0f, 3.0f);  // invites the player to watch a video
}

void BtnAchievements::OnClickGetPrize() {
    // The button is interactable only while a level can be claimed; a tap that arrives after the
    // claim already happened (two taps in one frame) finds nothing to pay.
    if (!IsUnlocked()) return;
    int goal, goalPrev, goalCurrent, prize, level;
    std::string text;
    // The prize is read before the counter moves, since afterwards the same call would describe
    // the next level. With 2 levels claimed this reads entry 2, and `claimed` becomes 3.
    GetPrizeData(goal, goalPrev, goalCurrent, prize, text, level, false);

    int current = 0;
    // IsUnlocked has already ruled out a finished ladder, so this is at most the number of levels.
    const int claimed = ClaimedLevels() + 1;
    {
        // The new level and its prize land together, or neither does.
        engine::PlayerPrefs::Atomic together;
        ClaimedLevels(claimed);
        if (m_prize == AchievementPrize::diamond) {
            // `current` keeps the balance from before the prize, and FlyFx later receives it
            // together with the amount.
            current = Stats::Diamonds();
            Stats::Diamonds(current + prize);
        } else {
            current = Stats::coins();
            Stats::coins(current + prize);
        }
    }
    if (engine::Trace::enabled())
        engine::TraceLine("achievement")
            .Field("kind", KindName(m_achievement))
            .Field("level", claimed)
            .Field("prize", m_prize == AchievementPrize::diamond ? "diamond" : "coin")
            .Field("amount", prize)
            .Write();

    // The atomic block has closed by now, so whatever refreshes from here on runs after both the
    // level and the balance were written.
    if (UIProc::Instance) UIProc::Instance->UpdateData();
    if (m_wndAchievements) {
        m_wndAchievements->UpdateButtonData();
        // The coin image marks the start for diamonds too; without one the prizes start at the
        // button itself.
        const glm::vec3 start = m_imgCoin ? m_imgCoin->transform().position() : transform().position();
        m_wndAchievements->FlyFx(m_prize, start, current, prize);
    } else {
        UpdateButtonData();
    }
}
