/*
 * Reads and writes the player's profile through small helpers that first make sure the Stats
 * object exists and then go straight to PlayerPrefs. The object itself holds just the score, the
 * temporary variables, the first-start date and a day number. Timers are stored as dates and dates
 * as tick strings, while date text from an earlier format is parsed and converted when it is
 * loaded. Numeric remote values pass from the settings service through RemoteLimits on every read.
 * Creation has a fixed order: the object is put in place, it loads the start date, then it
 * subscribes to the service; ResetInstance takes that down again.
 */
#include "profile/Stats.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "profile/RemoteLimits.h"
#include "profile/TimeAntiCheat.h"

using engine::DateTime;
using engine::PlayerPrefs;

namespace {
// Stored property keys.
constexpr std::string_view kCoins = "num_coins";
// These strings are the names under which values already lie in the store, so changing one leaves
// the old value unreachable and the property falls back to its default.
constexpr std::string_view kDiamonds = "diamonds";
constexpr std::string_view kTotalCoins = "total_coins";
constexpr std::string_view kTotalDiamonds = "total_diamonds";
constexpr std::string_view kLevel = "curr_level";
constexpr std::string_view kMaxFly = "maxFly";
constexpr std::string_view kFirstJumpLevel = "firstJumpDistanceLevel";
constexpr std::string_view kForwardLevel = "forwardVelocityLevel";
constexpr std::string_view kCashLevel = "cashLevel";
constexpr std::string_view kParachuteLevel = "parachuteLevel";
constexpr std::string_view kHatSkin = "hat_skin";
constexpr std::string_view kHatSkinsOpened = "hat_skins_opened";
constexpr std::string_view kJetpackSkin = "jetpack_skin";
constexpr std::string_view kJetpackShop = "jetpack_shop";
constexpr std::string_view kCharSkin = "char_skin";
constexpr std::string_view kCharShop = "char_shop";
constexpr std::string_view kBikeSkin = "bike_skin";
constexpr std::string_view kBikeShop = "bike_shop";
constexpr std::string_view kNewSkinsShop = "new_skins_shop";
constexpr std::string_view kSfxMute = "sfx_mute";
constexpr std::string_view kVibroMute = "vibro_mute";
constexpr std::string_view kTutorialPassed = "isTutorialPassed";
constexpr std::string_view kAchivEnable = "achiv_enable";
constexpr std::string_view kAchivDistance = "achiv_distance";
constexpr std::string_view kAchivLevel = "achiv_level";
constexpr std::string_view kAchivTramplin = "achiv_tramplin";
constexpr std::string_view kAchivJetpack = "achiv_jetpack";
constexpr std::string_view kAchivOffline = "achiv_offline";
constexpr std::string_view kAchivTotalCoins = "achiv_total_coins";
constexpr std::string_view kAchivTotalDiamonds = "achiv_total_diamonds";
constexpr std::string_view kAchivOpenHats = "achiv_open_hats";
constexpr std::string_view kAchivOpenJetpacks = "achiv_open_jetpacks";
constexpr std::string_view kAchivOpenCharacters = "achiv_open_characters";
constexpr std::string_view kAchivOpenBikes = "achiv_open_bikes";
constexpr std::string_view kAchivRewardedVideo = "achiv_rewarded_video";

// Date-times live under "n_" + name as tick strings; a timer N is the date-time "timer_" + N.
constexpr std::string_view kDatePrefix = "n_";
constexpr std::string_view kTimerPrefix = "timer_";
constexpr std::string_view kFirstStartDay = "first_start_day";

// The service the listener was added to, kept so that ResetInstance can tell whether it is still
// the current one. Null while no instance exists.
engine::RemoteSettings* g_remoteService = nullptr;
engine::Event<bool, bool, int>::Id g_remoteListener = 0;

std::string Cat(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

// Every write is durable when it returns (the store commits it on its own, or with the atomic
// scope around it), so the profile's writes do not also fold the store's log into its main
// file each time: that took two more disk syncs per value. The store folds it when the log
// grows, when the game saves at its own moments, and when it closes.
int ReadInt(std::string_view key, int def) {
    // Makes the instance first, so the start date is loaded and fixed before any other value is
    // read. While Load itself runs, this returns the object already in place.
    Stats::Instance();
    return PlayerPrefs::GetInt(key, def);
}
void WriteInt(std::string_view key, int value) {
    Stats::Instance();
    PlayerPrefs::SetInt(key, value);
}
std::string ReadStr(std::string_view key, std::string_view def) {
    Stats::Instance();
    return PlayerPrefs::GetString(key, def);
}
void WriteStr(std::string_view key, std::string_view value) {
    Stats::Instance();
    PlayerPrefs::SetString(key, value);
}
// Flags are stored as the ints 0 and 1; any other non-zero number also reads as true.
bool ReadBool(std::string_view key, bool def) {
    return ReadInt(key, def ? 1 : 0) != 0;
}
void WriteBool(std::string_view key, bool value) {
    WriteInt(key, value ? 1 : 0);
}

// Raises a lifetime total by what `key` grows by when it becomes `value`, before the value is
// stored; both writes land together.
void WriteWithTotal(std::string_view key, std::string_view totalKey, int value) {
    // With 100 coins and a total of 400, writing 150 makes the total 450. Writing 20 after that
    // leaves it at 450, because a fall never lowers the total.
    Stats::Instance();
    PlayerPrefs::Atomic together;
    // The old value has to be read before the write below, or the growth would come out as 0.
    const int old = PlayerPrefs::GetInt(key, 0);
    if (value > old) {
        // The cast makes the whole sum 64-bit, so a total near INT_MAX stops there instead of
        // wrapping to a negative number.
        const long long total = static_cast<long long>(PlayerPrefs::GetInt(totalKey, 0)) + value - old;
        WriteInt(totalKey, total > INT_MAX ? INT_MAX : static_cast<int>(total));
    }
    WriteInt(key, value);
}

// The debug console's channel 0. The console is a development-build screen of the UI; until
// it takes the line, it goes to the engine log.
void DebugChannel0(const std::string& text) {
    engine::Log::Info(text);
}

// --- Culture-neutral date text ---

struct Cursor {
    // A view of the caller's text, not a copy: the text must outlive the cursor.
    std::string_view s;
    std::size_t i = 0;
    bool done() const { return i >= s.size(); }
    // The end of the text reads as '\0', so callers can test the next character without a bounds
    // check of their own.
    char peek() const { return done() ? '\0' : s[i]; }
    // Moves on only when the character matches, which lets callers try optional parts one after
    // another.
    bool eat(char c) {
        if (peek() != c) return false;
        ++i;
        return true;
    }
    void spaces() {
        while (peek() == ' ') ++i;
    }
    // 1..maxDigits decimal digits.
    bool number(int maxDigits, int& out) {
        // The start is kept to count the digits taken. With at most 4 digits asked for in this
        // file, the sum cannot overflow an int.
        const std::size_t start = i;
        out = 0;
        // The cast is needed because isdigit is undefined for negative char values, which bytes
        // above 127 can be.
        while (!done() && std::isdigit(static_cast<unsigned char>(s[i])) &&
               i - start < static_cast<std::size_t>(maxDigits))
            out = out * 10 + (s[i++] - '0');
        // A further digit right after the allowed ones is a failure, not a stop: asking for 2
        // digits of "123" returns false. The cursor is not put back on failure.
        return i > start && (done() || !std::isdigit(static_cast<unsigned char>(s[i])));
    }
};

bool ValidDate(int y, int mo, int d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1) return false;
    // By this rule 2000 and 2024 are leap years and 1900 is not, so 29 February passes for the
    // first two and fails for the last.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
}

// "H:mm[:ss[.fffffff]]" with an optional AM/PM; the fraction is returned in ticks.
bool ParseTime(Cursor& c, int& h, int& mi, int& sec, std::int64_t& fracTicks) {
    // Seconds and fraction are optional in the text, so they need a value before parsing starts.
    mi = sec = 0;
    fracTicks = 0;
    if (!c.number(2, h) || !c.eat(':') || !c.number(2, mi)) return false;
    if (c.eat(':')) {
        if (!c.number(2, sec)) return false;
        if (c.eat('.')) {
            // Each digit is worth a tenth of the one before: ".25" gives 2 * 1,000,000 + 5 *
            // 100,000 = 2,500,000 ticks, a quarter of a second.
            std::int64_t scale = 1'000'000;  // first fraction digit = 10^6 ticks
            int digits = 0;
            while (std::isdigit(static_cast<unsigned char>(c.peek()))) {
                // Digits after the seventh are below one tick. They are still consumed, so that a
                // longer fraction does not leave unread text behind, but add nothing.
                if (digits++ < 7) {
                    fracTicks += (c.peek() - '0') * scale;
                    scale /= 10;
                }
                ++c.i;
            }
            // A point with no digit after it, as in "12:00:05.", is an error.
            if (digits == 0) return false;
        }
    }
    // Without an AM/PM mark the cursor returns here, so the blanks and the zone sign are left for
    // the code that follows.
    const std::size_t save = c.i;
    c.spaces();
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(c.peek())));
    if ((a == 'A' || a == 'P') && c.i + 1 < c.s.size() &&
        std::toupper(static_cast<unsigned char>(c.s[c.i + 1])) == 'M') {
        // With a mark the hour is on the 12-hour clock, so "13:00 PM" and "0:30 AM" are refused.
        if (h < 1 || h > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
        if (a == 'A' && h == 12) h = 0;
        if (a == 'P' && h != 12) h += 12;
        c.i += 2;
    } else {
        c.i = save;
    }
    return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && sec >= 0 && sec <= 59;
}

// "Z", "+hh:mm", "-hh:mm", "+hhmm" or "+hh": the zone's offset from UTC in seconds.
bool ParseZone(Cursor& c, bool& hasZone, int& offsetSeconds) {
    // False means malformed text. A missing zone is a success with hasZone left false, so the
    // caller has to look at both.
    hasZone = false;
    offsetSeconds = 0;
    c.spaces();
    if (c.eat('Z') || c.eat('z')) {
        hasZone = true;
        return true;
    }
    const char sign = c.peek();
    if (sign != '+' && sign != '-') return true;
    ++c.i;
    int hh = 0, mm = 0;
    // The number of digits decides the form, since the value alone cannot tell "+05" from "+0005".
    const std::size_t start = c.i;
    if (!c.number(4, hh)) return false;
    if (c.i - start == 4) {
        // "+0530" is read as 530 and split into 5 hours and 30 minutes.
        mm = hh % 100;
        hh /= 100;
    } else if (c.i - start != 2) {
        // One or three digits fit none of the forms. With exactly two, the minutes after a colon
        // are optional.
        return false;
    } else if (c.eat(':') && !c.number(2, mm)) {
        return false;
    }
    if (hh > 14 || mm > 59) return false;
    hasZone = true;
    // "-03:30" gives -(3 * 3600 + 30 * 60) = -12600.
    offsetSeconds = (sign == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Instance

Stats::Stats() = default;

// Loading the start date calls back into Instance through the date helpers. The pointer is
// therefore set before Load runs; with the order reversed, each nested call would find it empty
// and start creating again without end.
Stats& Stats::Instance() {
    if (!_instance) {
        _instance.reset(new Stats());
        _instance->Load();
        g_remoteService = &engine::RemoteSettings::Instance();
        g_remoteListener =
            g_remoteService->Completed.AddListener([](bool fromServer, bool changed, int code) {
                Stats::RemoteSettingsCompleted(fromServer, changed, code);
            });
    }
    return *_instance;
}

// On the first start nothing is stored, so today's date is taken and saved. On later starts the
// stored date comes back and is written again unchanged. A stored date that cannot be read is
// replaced by today's, which restarts the day count.
void Stats::Load() {
    _firstStart = LoadDTime(kFirstStartDay, TimeNow().Date());
    SaveDTime(kFirstStartDay, _firstStart);
}

void Stats::ResetInstance() {
    // The remembered pointer is compared before it is used. If another service has taken the old
    // one's place, the listener is not removed, as the old pointer may no longer be valid.
    if (_instance && g_remoteService == &engine::RemoteSettings::Instance())
        g_remoteService->Completed.RemoveListener(g_remoteListener);
    g_remoteService = nullptr;
    // The score and temporary variables go with the object; what is in the store stays.
    _instance.reset();
}

// ---------------------------------------------------------------------------------------------
// Stored properties

int Stats::coins() {
    return ReadInt(kCoins, 0);
}
void Stats::coins(int value) {
    WriteWithTotal(kCoins, kTotalCoins, value);
}
int Stats::Diamonds() {
    return ReadInt(kDiamonds, 0);
}
void Stats::Diamonds(int value) {
    WriteWithTotal(kDiamonds, kTotalDiamonds, value);
}
int Stats::TotalCoins() {
    return ReadInt(kTotalCoins, 0);
}
// Overwrites the lifetime total directly and leaves the balance alone; the usual growth comes from
// the coins setter.
void Stats::TotalCoins(int value) {
    WriteInt(kTotalCoins, value);
}
int Stats::TotalDiamonds() {
    return ReadInt(kTotalDiamonds, 0);
}
void Stats::TotalDiamonds(int value) {
    WriteInt(kTotalDiamonds, value);
}
int Stats::level() {
    return ReadInt(kLevel, 1);
}
void Stats::level(int value) {
    WriteInt(kLevel, value);
}

float Stats::MaxFlyDistance() {
    Instance();
    return PlayerPrefs::GetFloat(kMaxFly, 0);
}
void Stats::MaxFlyDistance(float value) {
    Instance();
    // Written as a negated "greater than" so that NaN is turned away too, along with equal and
    // smaller values. With 120 stored, 95 changes nothing.
    if (!(value > PlayerPrefs::GetFloat(kMaxFly, 0))) return;
    PlayerPrefs::SetFloat(kMaxFly, value);
}

int Stats::firstJumpLevel() {
    return ReadInt(kFirstJumpLevel, 1);
}
void Stats::firstJumpLevel(int value) {
    WriteInt(kFirstJumpLevel, value);
}
int Stats::forwardLevel() {
    return ReadInt(kForwardLevel, 1);
}
void Stats::forwardLevel(int value) {
    WriteInt(kForwardLevel, value);
}
int Stats::cashLevel() {
    return ReadInt(kCashLevel, 1);
}
void Stats::cashLevel(int value) {
    WriteInt(kCashLevel, value);
}
int Stats::parachuteLevel() {
    return ReadInt(kParachuteLevel, 1);
}
void Stats::parachuteLevel(int value) {
    WriteInt(kParachuteLevel, value);
}
int Stats::HatSkin() {
    return ReadInt(kHatSkin, 0);
}
void Stats::HatSkin(int value) {
    WriteInt(kHatSkin, value);
}
int Stats::HatSkinsOpened() {
    return ReadInt(kHatSkinsOpened, 1);
}
void Stats::HatSkinsOpened(int value) {
    WriteInt(kHatSkinsOpened, value);
}
int Stats::JetpackSkin() {
    return ReadInt(kJetpackSkin, 0);
}
void Stats::JetpackSkin(int value) {
    WriteInt(kJetpackSkin, value);
}
// The mask is kept as text. It reads as "1" before the first write, as do the character and bike
// masks, while NewSkinsShopMask starts as "0".
std::string Stats::JetpackShopMask() {
    return ReadStr(kJetpackShop, "1");
}
void Stats::JetpackShopMask(std::string_view value) {
    WriteStr(kJetpackShop, value);
}
int Stats::CharSkin() {
    return ReadInt(kCharSkin, 0);
}
void Stats::CharSkin(int value) {
    WriteInt(kCharSkin, value);
}
std::string Stats::CharShopMask() {
    return ReadStr(kCharShop, "1");
}
void Stats::CharShopMask(std::string_view value) {
    WriteStr(kCharShop, value);
}
int Stats::BikeSkin() {
    return ReadInt(kBikeSkin, 0);
}
void Stats::BikeSkin(int value) {
    WriteInt(kBikeSkin, value);
}
std::string Stats::BikeShopMask() {
    return ReadStr(kBikeShop, "1");
}
void Stats::BikeShopMask(std::string_view value) {
    WriteStr(kBikeShop, value);
}
std::string Stats::NewSkinsShopMask() {
    return ReadStr(kNewSkinsShop, "0");
}
void Stats::NewSkinsShopMask(std::string_view value) {
    WriteStr(kNewSkinsShop, value);
}
bool Stats::muteSFX() {
    return ReadBool(kSfxMute, false);
}
void Stats::muteSFX(bool value) {
    WriteBool(kSfxMute, value);
}
bool Stats::muteVibro() {
    return ReadBool(kVibroMute, false);
}
void Stats::muteVibro(bool value) {
    WriteBool(kVibroMute, value);
}
int Stats::IsTutorialPassed() {
    return ReadInt(kTutorialPassed, 0);
}
void Stats::IsTutorialPassed(int value) {
    WriteInt(kTutorialPassed, value);
}
// The default of -1 lets a caller tell a value that was never written from a stored 0.
int Stats::AchivEnable() {
    return ReadInt(kAchivEnable, -1);
}
void Stats::AchivEnable(int value) {
    WriteInt(kAchivEnable, value);
}
int Stats::AchivDistance() {
    return ReadInt(kAchivDistance, 0);
}
void Stats::AchivDistance(int value) {
    WriteInt(kAchivDistance, value);
}
int Stats::AchivLevel() {
    return ReadInt(kAchivLevel, 0);
}
void Stats::AchivLevel(int value) {
    WriteInt(kAchivLevel, value);
}
int Stats::AchivTramplin() {
    return ReadInt(kAchivTramplin, 0);
}
void Stats::AchivTramplin(int value) {
    WriteInt(kAchivTramplin, value);
}
int Stats::AchivJetpack() {
    return ReadInt(kAchivJetpack, 0);
}
void Stats::AchivJetpack(int value) {
    WriteInt(kAchivJetpack, value);
}
int Stats::AchivOffline() {
    return ReadInt(kAchivOffline, 0);
}
void Stats::AchivOffline(int value) {
    WriteInt(kAchivOffline, value);
}
int Stats::AchivTotalCoins() {
    return ReadInt(kAchivTotalCoins, 0);
}
void Stats::AchivTotalCoins(int value) {
    WriteInt(kAchivTotalCoins, value);
}
int Stats::AchivTotalDiamonds() {
    return ReadInt(kAchivTotalDiamonds, 0);
}
void Stats::AchivTotalDiamonds(int value) {
    WriteInt(kAchivTotalDiamonds, value);
}
int Stats::AchivOpenHats() {
    return ReadInt(kAchivOpenHats, 0);
}
void Stats::AchivOpenHats(int value) {
    WriteInt(kAchivOpenHats, value);
}
int Stats::AchivOpenJetpacks() {
    return ReadInt(kAchivOpenJetpacks, 0);
}
void Stats::AchivOpenJetpacks(int value) {
    WriteInt(kAchivOpenJetpacks, value);
}
int Stats::AchivOpenCharacters() {
    return ReadInt(kAchivOpenCharacters, 0);
}
void Stats::AchivOpenCharacters(int value) {
    WriteInt(kAchivOpenCharacters, value);
}
int Stats::AchivOpenBikes() {
    return ReadInt(kAchivOpenBikes, 0);
}
void Stats::AchivOpenBikes(int value) {
    WriteInt(kAchivOpenBikes, value);
}
int Stats::AchivRewardedVideo() {
    return ReadInt(kAchivRewardedVideo, 0);
}
void Stats::AchivRewardedVideo(int value) {
    WriteInt(kAchivRewardedVideo, value);
}

// ---------------------------------------------------------------------------------------------
// Memory-only properties and currency

int Stats::scores() {
    return Instance()._scores;
}
void Stats::scores(int value) {
    Instance()._scores = value < 0 ? 0 : value;
}
int Stats::LastDayStart() {
    return Instance().m_lastDayStartCache;
}

// With 100 coins, a need of 30 leaves 70 and returns true, while a need of 150 returns false and
// writes nothing. The coins setter sees a fall, so the lifetime total keeps its value.
bool Stats::SpendCoins(int need) {
    const int have = coins();
    if (have < need) return false;
    coins(have - need);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Params

void Stats::SetParam(std::string_view name, int value) {
    // Params share one key space with the fixed properties: a name such as "num_coins" would
    // overwrite the balance without touching its total.
    WriteInt(name, value);
}
void Stats::SetParamLater(std::string_view name, int value) {
    Instance();
    PlayerPrefs::SetIntLater(name, value);
}
void Stats::SetParam(std::string_view name, std::string_view value) {
    WriteStr(name, value);
}
void Stats::SetParam(std::string_view name, float value) {
    Instance();
    PlayerPrefs::SetFloat(name, value);
}
int Stats::GetParamInt(std::string_view name, int defValue) {
    return ReadInt(name, defValue);
}
std::string Stats::GetParamStr(std::string_view name, std::string_view defValue) {
    return ReadStr(name, defValue);
}
bool Stats::HasParam(std::string_view name) {
    Instance();
    return PlayerPrefs::HasKey(name);
}
// A name never written counts as 0, so the first call with 1 stores and returns 1. The result is
// the new value, not the old one.
int Stats::ParamIncInt(std::string_view name, int addValue) {
    const int value = ReadInt(name, 0) + addValue;
    WriteInt(name, value);
    return value;
}

// ---------------------------------------------------------------------------------------------
// Date-times and days

DateTime Stats::TimeNow() {
    Instance();
    return TimeAntiCheat::Instance().Now();
}

void Stats::SaveDTime(std::string_view paramName, DateTime dt) {
    WriteStr(Cat(kDatePrefix, paramName), dt.ToTickString());
}

DateTime Stats::LoadDTime(std::string_view paramName, DateTime def) {
    Instance();
    // A key found under the bare name is taken for date text and deleted below, so a free param
    // must not share its name with a date-time.
    if (PlayerPrefs::HasKey(paramName)) {
        // Legacy date text under the bare name: convert it to the tick form once.
        const std::string text = PlayerPrefs::GetString(paramName, "");
        DateTime result = def;
        // Empty or unreadable text gives the default, which is then stored, so the conversion is
        // not tried again on the next load.
        if (!text.empty() && !ParseIndp(text, result)) result = def;
        // The delete and the save must land together; a stop between them would otherwise lose the
        // date.
        PlayerPrefs::Atomic together;
        PlayerPrefs::DeleteKey(paramName);
        SaveDTime(paramName, result);
        return result;
    }
    // The menu asks for its timers in every frame: the key is put together in a kept buffer,
    // and a date never saved is the default without making its text.
    thread_local std::string key;
    // A timer "x" arrives here as "timer_x" and is looked up as "n_timer_x".
    key.assign(kDatePrefix).append(paramName);
    if (!PlayerPrefs::HasKey(key)) return def;
    const std::string text = PlayerPrefs::GetString(key, def.ToTickString());
    if (auto dt = DateTime::ParseTicks(text)) return *dt;
    // One warning per key for the life of the process, since a timer polled every frame would
    // otherwise flood the log. The bad text stays in the store until the date is next saved.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(key).second)
        engine::Log::Warning("Stats: \"" + key + "\" holds \"" + text +
                             "\", not a tick count; the default is used");
    return def;
}

// Looks under both names, so a date still in the old text form counts as saved before its first
// load converts it.
bool Stats::HasSavedDTime(std::string_view paramName) {
    Instance();
    return PlayerPrefs::HasKey(Cat(kDatePrefix, paramName)) || PlayerPrefs::HasKey(paramName);
}

// The output is assigned only at the very end, so on failure the caller's value is unchanged.
// "03/05/2020 1:30 PM" gives 5 March 2020, 13:30.
bool Stats::ParseIndp(std::string_view str, DateTime& dt) {
    Cursor c{str};
    c.spaces();
    int a = 0, b = 0, y = 0, mo = 0, d = 0;
    bool iso = false;
    {
        const std::size_t start = c.i;
        if (!c.number(4, a)) return false;
        // Four digits and a dash mark the year-first form; otherwise the first number is the
        // month.
        if (c.i - start == 4 && c.peek() == '-') {
            iso = true;  // yyyy-MM-dd
            y = a;
            if (!c.eat('-') || !c.number(2, mo) || !c.eat('-') || !c.number(2, d)) return false;
        } else {
            // MM/dd/yyyy, month before day.
            mo = a;
            // The year is taken as written: "1/2/20" means the year 20, not 2020.
            if (!c.eat('/') || !c.number(2, b) || !c.eat('/') || !c.number(4, y)) return false;
            d = b;
        }
    }
    // Checked before the DateTime below is built, so no impossible day such as 30 February reaches
    // its constructor.
    if (!ValidDate(y, mo, d)) return false;
    int h = 0, mi = 0, sec = 0;
    std::int64_t frac = 0;
    const std::size_t afterDate = c.i;
    if (c.eat('T') || c.eat(' ')) {
        c.spaces();
        if (c.done()) {
            // Only a separator followed the date. Going back to it lets trailing blanks be skipped
            // further down, while a lone 'T' stays unread and fails the final check.
            c.i = afterDate;
        } else if (!ParseTime(c, h, mi, sec, frac)) {
            return false;
        }
    }
    bool hasZone = false;
    int offset = 0;
    // Only the year-first form may name a zone; after a slash date, a "Z" or an offset is left
    // over and refused below.
    if (iso && !ParseZone(c, hasZone, offset)) return false;
    c.spaces();
    // Leftover text makes the whole string invalid, so a partly understood date is not accepted.
    if (!c.done()) return false;

    DateTime local(DateTime(y, mo, d, h, mi, sec).Ticks() + frac);
    if (hasZone) {
        // A moment in a named zone: the same moment in local time.
        constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000LL;
        // Local time is UTC plus the offset, so the offset is subtracted: 10:00 at +02:00 is 08:00
        // UTC.
        const std::int64_t utcTicks =
            local.Ticks() - static_cast<std::int64_t>(offset) * engine::TimeSpan::TicksPerSecond;
        const std::int64_t unixTicks = utcTicks - kUnixEpochTicks;
        std::int64_t seconds = unixTicks / engine::TimeSpan::TicksPerSecond;
        std::int64_t rest = unixTicks % engine::TimeSpan::TicksPerSecond;
        // Division rounds toward zero, so moments before 1970 can leave a negative remainder. One
        // tick before the epoch gives 0 seconds and -1, corrected here to -1 second and 9,999,999
        // ticks.
        if (rest < 0) {
            rest += engine::TimeSpan::TicksPerSecond;
            --seconds;
        }
        // A time_t holds whole seconds here, so the part below a second is added back after the
        // conversion.
        local = DateTime(DateTime::FromTimeT(static_cast<std::time_t>(seconds), true).Ticks() + rest);
    }
    dt = local;
    return true;
}

int Stats::DaysFromStart() {
    const DateTime now = TimeNow();
    // Only full days count: 2.9 days give 2. Truncation goes toward zero, so half a day before the
    // start date gives 0, not -1.
    return static_cast<int>(std::trunc(now.DaysSince(Instance()._firstStart)));
}

int Stats::DaysBetweenStart() {
    return DaysFromStart() - Instance().m_lastDayStartCache;
}

// ---------------------------------------------------------------------------------------------
// Timers

void Stats::SetTimer(std::string_view name, int seconds) {
    // The end moment is stored rather than the time left, so the timer needs no updates and keeps
    // running while the game is closed. Setting it again replaces the old end.
    SaveDTime(Cat(kTimerPrefix, name), TimeNow().AddSeconds(seconds));
}

float Stats::GetTimer(std::string_view name) {
    // One reading of the clock serves as both the default and the reference, so a timer never set
    // gives exactly 0. A timer of 300 seconds gives 200 after 100 seconds and -10 after 310.
    const DateTime now = TimeNow();
    thread_local std::string timer;  // kept, like LoadDTime's own key
    // This must be a different buffer from the key in LoadDTime, which is overwritten there while
    // the name passed in is still being read.
    timer.assign(kTimerPrefix).append(name);
    return static_cast<float>(LoadDTime(timer, now).SecondsSince(now));
}

// Tells a timer never set from one that reads 0. A timer that has run out still counts, since the
// key is checked and not the time.
bool Stats::HasTimer(std::string_view name) {
    return HasSavedDTime(Cat(kTimerPrefix, name));
}

// ---------------------------------------------------------------------------------------------
// Temporary variables

void Stats::SetTempVar(std::string_view name, TempValue v) {
    // The map's transparent comparison finds a string_view directly, so a std::string is built
    // only for a new name. Setting an existing name may also change its type.
    auto& vars = Instance()._tempVars;
    auto it = vars.find(name);
    if (it != vars.end())
        it->second = std::move(v);
    else
        vars.emplace(std::string(name), std::move(v));
}

// Returns a copy, so a later SetTempVar does not change what the caller holds. An empty result
// means the name was never set.
std::optional<Stats::TempValue> Stats::GetTempVar(std::string_view name) {
    auto& vars = Instance()._tempVars;
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
}

int Stats::GetTempVarInt(std::string_view name, int default_int) {
    const std::optional<TempValue> v = GetTempVar(name);
    if (!v) return default_int;
    // No conversion between types: a stored float or bool gives the default and a warning, while a
    // name never set gives the default silently.
    if (const int* i = std::get_if<int>(&*v)) return *i;
    engine::Log::Warning("Stats: temporary variable \"" + std::string(name) + "\" is not an int");
    return default_int;
}

// ---------------------------------------------------------------------------------------------
// Remote settings

int Stats::GetRemoteInt(std::string_view name, int defaultValue) {
    // The default passes through the same clamp as a served value, so a caller's default outside
    // the row's range is changed too. For "hats_interval" an answer of 0 becomes 1.
    Instance();
    return RemoteLimits::Clamp(name, engine::RemoteSettings::Instance().GetInt(name, defaultValue));
}
float Stats::GetRemoteFloat(std::string_view name, float defaultValue) {
    Instance();
    return RemoteLimits::Clamp(name, engine::RemoteSettings::Instance().GetFloat(name, defaultValue));
}
// Flags and strings are not clamped, because the limits table holds only numeric ranges.
bool Stats::GetRemoteBool(std::string_view name, bool defaultValue) {
    Instance();
    return engine::RemoteSettings::Instance().GetBool(name, defaultValue);
}
std::string Stats::GetRemoteStr(std::string_view name, std::string_view defaultValue) {
    Instance();
    return engine::RemoteSettings::Instance().GetString(name, defaultValue);
}

// Only logs the outcome. No values need copying here, because the remote getters ask the service
// on every call.
void Stats::RemoteSettingsCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse) {
    DebugChannel0("RemoteSettings COMPLETED ++ !! resp " + std::to_string(serverResponse) + " Updt " +
                  engine::BoolText(settingsChanged) + " fromServ" + engine::BoolText(wasUpdatedFromServer));
}
