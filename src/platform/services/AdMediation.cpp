/*
 * Plays the part of an ad network using a clock, a random generator and a job queue. Results reach
 * the caller as events fired from queued jobs, so nothing is answered unless Tick is called. The
 * SDK must be initialised before a load can succeed. A load then takes a unit from idle through
 * loading to ready or back to idle, and showing a rewarded ad uses it up. A show runs through
 * Displayed, VideoEnded, CloseAd and Hide, tied together by showId_ so that a job left over from
 * an earlier show does nothing.
 */
#include "platform/services/AdMediation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {

// Not owned: whoever installs an object must keep it alive until another one, or null, is
// installed.
AdMediation* installed = nullptr;

// Seconds the SDK takes to report its initialisation.
constexpr double kInitSeconds = 0.3;

constexpr std::string_view kPaidNetwork = "demo_network";
constexpr std::string_view kHouseNetwork = "house_ads";

// `fields()` makes the line's fields only when there is a trace to write them to: a load
// answered in the middle of a ride allocates nothing without one.
template <class Fields>
void TraceAd(std::string_view event, Fields fields) {
    if (!Trace::enabled()) return;
    Trace::Fields line = Trace::Fields::object();
    line["event"] = event;
    const Trace::Fields more = fields();
    // Merged after "event" is set, so a field of that name would replace the event's name.
    for (auto it = more.begin(); it != more.end(); ++it) line[it.key()] = it.value();
    Trace::Write("ad", line);
}
void TraceAd(std::string_view event) {
    TraceAd(event, [] { return Trace::Fields::object(); });
}

// Strips spaces and tabs only, and returns a view into the caller's characters.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole text must be a number, so "1.5x" is refused. from_chars also reads "inf" and "nan",
// hence the finite test. On failure out is left untouched.
bool ParseFloat(std::string_view text, float& out) {
    if (text.empty()) return false;
    float v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// %g keeps six significant digits, so a float 0.1 widened to double prints as 0.1 and not with its
// rounding tail.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::string AdMediation::Reward::ToString() const {
    return "Reward: " + std::to_string(Amount) + " " + Label;
}

std::string AdMediation::SdkConfiguration::ToString() const {
    return "[SdkConfiguration countryCode: " + CountryCode +
           ", hasUserConsent: " + (HasUserConsent ? "true" : "false") + ", userId: " + UserId + "]";
}

// Empty text gives the defaults, and "test" is accepted only on its own. Otherwise entries such as
// "fill=0.5, load=2" are collected in a local copy, so a bad entry late in the list leaves out at
// its defaults, not half changed.
bool AdMediation::ParseSettings(std::string_view text, Settings& out, std::string& error) {
    out = Settings{};
    error.clear();
    text = Trim(text);
    if (text.empty()) return true;
    if (text == "test") {
        out.test = true;
        return true;
    }
    Settings s;
    std::vector<std::string> seen;
    auto fail = [&](std::string why) {
        error = std::move(why);
        out = Settings{};
        return false;
    };
    while (!text.empty()) {
        const auto comma = text.find(',');
        // Without a comma, find returns npos and substr takes all the rest as the last entry. Two
        // commas in a row leave an empty entry, which is an error.
        std::string_view entry = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (entry.empty()) return fail("empty entry");
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos) {
            if (entry == "test") return fail("'test' cannot be combined with other entries");
            return fail("'" + std::string(entry) + "' is not key=value");
        }
        const std::string key(Trim(entry.substr(0, eq)));
        const std::string_view value = Trim(entry.substr(eq + 1));
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            return fail("'" + key + "' is given twice");
        seen.push_back(key);
        if (key == "country") {
            if (value.size() != 2 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
                return fail("country must be two capital letters, not '" + std::string(value) + "'");
            s.country = value;
            continue;
        }
        struct Field {
            const char* name;
            float* target;
            float lo, hi;
            bool loOpen;
        };
        // The targets point into the local s. Both ends of a range are allowed unless loOpen
        // excludes the lower one: load=0 passes, while video=0 is refused.
        const Field fields[] = {
            {"fill", &s.fill, 0, 1, false},   {"load", &s.load, 0, 600, false},
            {"fail", &s.fail, 0, 1, false},   {"video", &s.video, 0, 600, true},
            {"dfail", &s.dfail, 0, 1, false}, {"house", &s.house, 0, 1, false},
            {"rev", &s.rev, 0, 1000, false},
        };
        const Field* f = nullptr;
        for (const auto& candidate : fields)
            if (key == candidate.name) f = &candidate;
        if (!f) return fail("unknown key '" + key + "'");
        float v = 0;
        if (!ParseFloat(value, v)) return fail(key + " needs a number, not '" + std::string(value) + "'");
        if (v < f->lo || v > f->hi || (f->loOpen && v <= f->lo))
            return fail(key + "=" + std::string(value) + " is out of range (" + (f->loOpen ? "above " : "") +
                        Number(f->lo) + " to " + Number(f->hi) + ")");
        *f->target = v;
    }
    out = s;
    return true;
}

// Uses the key=value form that ParseSettings reads, with numbers rounded to six significant
// digits.
std::string AdMediation::Describe(const Settings& s) {
    if (s.test) return "test";
    return "fill=" + Number(s.fill) + ",load=" + Number(s.load) + ",fail=" + Number(s.fail) +
           ",video=" + Number(s.video) + ",dfail=" + Number(s.dfail) + ",house=" + Number(s.house) +
           ",rev=" + Number(s.rev) + ",country=" + s.country;
}

AdMediation::AdMediation() : AdMediation(Random::rng().NextU32()) {}

// A fixed seed makes outcomes repeatable as long as the calls that draw numbers come in the same
// order.
AdMediation::AdMediation(std::uint64_t seed) : rng_(seed) {}

// The fallback has a fixed seed and is separate from an installed object: settings, units and
// handlers given to one are not seen by the other.
AdMediation& AdMediation::Instance() {
    static AdMediation fallback(1);
    return installed ? *installed : fallback;
}

void AdMediation::Install(AdMediation* network) {
    installed = network;
}

// Checks the form only: 86 characters from the URL-safe base64 alphabet, without padding.
bool AdMediation::IsValidSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

// Exactly 16 lowercase hexadecimal digits; capitals are refused.
bool AdMediation::IsValidAdUnitId(std::string_view unitId) {
    return unitId.size() == 16 && std::all_of(unitId.begin(), unitId.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Due times count from the clock of the last Tick, and a negative delay counts as 0. Callers use a
// delay of 0 to fire an event from the queue and not from inside the call that caused it.
void AdMediation::Later(double delay, std::function<void()> fn) {
    jobs_.Add(now_ + std::max(0.0, delay), std::move(fn));
}

// The clock never runs backwards; an earlier time leaves it as it is, but due jobs still run. The
// countdown comes after the jobs so that an ad displayed in this very tick is included: displayed
// at 10 with a 30 second video, it shows 25 left at 15.
void AdMediation::Tick(double now) {
    if (now > now_) now_ = now;
    jobs_.RunDue(now_);
    if (showing_ && displayed_) overlay_.secondsLeft = std::max(0.0, videoEnd_ - now_);
}

void AdMediation::InitializeSdk() {
    if (initStarted_) return;
    if (!IsValidSdkKey(sdkKey_)) {
        Log::Error(
            "ad mediation: the SDK key is not valid (86 letters, digits, '-' or '_'); the SDK stays off");
        TraceAd("init_failed");
        return;
    }
    // Set only once the key has passed, so a call with a bad key can be repeated after setting
    // another one, while a repeat after a good start does nothing.
    initStarted_ = true;
    Later(kInitSeconds, [this] {
        // Set before the event, so a handler can start loading at once. Country, consent and user
        // id are read here, as they stand when the job runs and not when initialisation was
        // requested.
        initialized_ = true;
        SdkConfiguration config{settings_.country, consent_, userId_};
        TraceAd("init", [&] {
            return Trace::Fields{{"country", config.CountryCode}, {"consent", consent_}};
        });
        OnSdkInitialized.Invoke(config);
    });
}

// The same id used for both formats makes two separate units. Pending load jobs hold pointers to
// units, so units_ must be a container whose push_back leaves existing elements in place.
AdMediation::Unit& AdMediation::UnitFor(std::string_view id, bool rewarded) {
    for (auto& u : units_)
        if (u.id == id && u.rewarded == rewarded) return u;
    Unit u;
    u.id = std::string(id);
    u.rewarded = rewarded;
    units_.push_back(std::move(u));
    return units_.back();
}

// Unlike UnitFor it creates nothing, so asking about an unknown unit leaves the list unchanged.
const AdMediation::Unit* AdMediation::FindUnit(std::string_view id, bool rewarded) const {
    for (const auto& u : units_)
        if (u.id == id && u.rewarded == rewarded) return &u;
    return nullptr;
}

void AdMediation::LoadRewardedAd(std::string_view unitId) {
    Load(unitId, true);
}

void AdMediation::LoadInterstitial(std::string_view unitId) {
    Load(unitId, false);
}

// Refusals are queued too, so a failure handler that loads again does not recurse. The id is
// copied into the job because the view may be gone by then. A call for a unit already loading or
// ready is dropped without an event of its own.
void AdMediation::Load(std::string_view unitId, bool rewarded) {
    if (!initialized_) {
        Later(0, [this, id = std::string(unitId), rewarded] {
            FailLoad(id, rewarded, kNotInitialized, "SDK not initialized");
        });
        return;
    }
    if (!IsValidAdUnitId(unitId)) {
        Later(0, [this, id = std::string(unitId), rewarded] {
            FailLoad(id, rewarded, kInvalidAdUnit, "invalid ad unit identifier");
        });
        return;
    }
    Unit& u = UnitFor(unitId, rewarded);
    if (u.state != UnitState::Idle) return;  // already loading or ready
    u.state = UnitState::Loading;
    ++u.loads;
    TraceAd("load", [&] {
        return Trace::Fields{{"unit", u.id}, {"format", rewarded ? "REWARDED" : "INTER"}};
    });
    // The unit itself (units are never removed, and keep their place): a capture small enough
    // for the job to need no heap.
    Later(settings_.load, [this, unit = &u] { FinishLoad(*unit); });
}

void AdMediation::FinishLoad(Unit& u) {
    const std::string& unitId = u.id;
    const bool rewarded = u.rewarded;
    // Four draws per load, whatever the outcome, so one outcome never shifts the next.
    const float networkDraw = rng_.value();
    const float fillDraw = rng_.value();
    const float houseDraw = rng_.value();
    const float revenueDraw = rng_.Range(0.5f, 1.5f);
    // The timeout is tested before the fill. With fail=0.2, fill=0.5 and draws spread evenly from
    // 0 to 1, about 20% time out, 40% (0.8 * 0.5) find no fill and 40% load.
    if (settings_.fail > 0 && networkDraw < settings_.fail)
        return FailLoad(unitId, rewarded, kNetworkTimeout, "network timeout");
    // The strict comparison makes fill=0 fail even when the draw is 0.
    if (!(fillDraw < settings_.fill)) return FailLoad(unitId, rewarded, kNoFill, "no fill");
    // Ready before the loaded event fires, so its handler may show the ad straight away.
    u.state = UnitState::Ready;
    ++u.fills;
    const bool house = settings_.house > 0 && houseDraw < settings_.house;
    // In place: the unit's strings keep their room from one fill to the next.
    u.ad.AdUnitIdentifier.assign(unitId);
    u.ad.AdFormat.assign(rewarded ? "REWARDED" : "INTER");
    u.ad.NetworkName.assign(house ? kHouseNetwork : kPaidNetwork);
    u.ad.Placement.clear();
    // Varies around the configured value: rev=10 with a draw of 0.8 pays 8. House ads pay nothing.
    u.ad.Revenue = house ? 0.0 : static_cast<double>(settings_.rev) * revenueDraw;
    TraceAd("loaded", [&] { return Trace::Fields{{"unit", unitId}, {"network", u.ad.NetworkName}}; });
    if (rewarded)
        OnRewardedAdLoaded.Invoke(unitId, u.ad);
    else
        OnInterstitialLoaded.Invoke(unitId, u.ad);
}

void AdMediation::FailLoad(const std::string& unitId, bool rewarded, int code, std::string message) {
    // Keeps an ill-formed id from getting a unit of its own. The unit goes idle before the event
    // below, so the handler can request another load.
    if (initialized_ && IsValidAdUnitId(unitId)) {
        Unit& u = UnitFor(unitId, rewarded);
        u.state = UnitState::Idle;
        ++u.failures;
    }
    // Must come before message is moved into the error.
    TraceAd("failed", [&] { return Trace::Fields{{"unit", unitId}, {"code", code}, {"message", message}}; });
    const ErrorInfo err{code, std::move(message)};
    if (rewarded)
        OnRewardedAdLoadFailed.Invoke(unitId, err);
    else
        OnInterstitialLoadFailed.Invoke(unitId, err);
}

bool AdMediation::IsRewardedAdReady(std::string_view unitId) const {
    const Unit* u = FindUnit(unitId, true);
    return u && u->state == UnitState::Ready;
}

bool AdMediation::IsInterstitialReady(std::string_view unitId) const {
    const Unit* u = FindUnit(unitId, false);
    return u && u->state == UnitState::Ready;
}

// The job holds its own copies, since the caller's ad is a local that is gone when the event
// fires.
void AdMediation::FailDisplay(const std::string& unitId, int code, std::string message, const AdInfo& ad) {
    Later(0, [this, unitId, code, message = std::move(message), ad] {
        TraceAd("display_failed", [&] {
            return Trace::Fields{{"unit", unitId}, {"code", code}, {"message", message}};
        });
        OnRewardedAdDisplayFailed.Invoke(unitId, ErrorInfo{code, message}, ad);
    });
}

void AdMediation::ShowRewardedAd(std::string_view unitId, std::string_view placement) {
    const std::string id(unitId);
    AdInfo ad{id, "REWARDED", "", std::string(placement), 0};
    // Tested before the unit is looked up, so a show refused here does not use up a ready ad.
    if (showing_) return FailDisplay(id, kAlreadyShowing, "another ad is showing", ad);
    Unit* u = nullptr;
    for (auto& candidate : units_)
        if (candidate.id == id && candidate.rewarded) u = &candidate;
    if (!u || u->state != UnitState::Ready) return FailDisplay(id, kAdNotReady, "ad not ready", ad);
    ad = u->ad;
    ad.Placement = placement;
    u->state = UnitState::Idle;  // a shown ad is used up
    // By now the ad is spent, so a failed display also needs a new load. With dfail=0 no number is
    // drawn, which leaves the sequence of the loads unshifted.
    if (settings_.dfail > 0 && rng_.value() < settings_.dfail)
        return FailDisplay(id, kDisplayFailed, "the ad failed to display", ad);
    // Blocks further shows from here on, although the ad counts as displayed only when the queued
    // job runs. A close asked for in between is just remembered.
    showing_ = true;
    displayed_ = false;
    closeRequested_ = false;
    shownAd_ = ad;
    overlay_ = Overlay{id, settings_.video, false};
    const std::uint64_t show = ++showId_;
    Later(0, [this, show] { Displayed(show); });
}

// Starts the video clock, then reports the display and the revenue. The video's end is queued only
// if nobody has asked to close, so an ad closed here brings no reward.
void AdMediation::Displayed(std::uint64_t show) {
    if (show != showId_ || !showing_) return;
    displayed_ = true;
    videoEnd_ = now_ + settings_.video;
    overlay_.secondsLeft = settings_.video;
    TraceAd("shown", [&] {
        return Trace::Fields{{"unit", shownAd_.AdUnitIdentifier}, {"network", shownAd_.NetworkName}};
    });
    OnRewardedAdDisplayed.Invoke(shownAd_.AdUnitIdentifier, shownAd_);
    TraceAd("revenue", [&] {
        return Trace::Fields{{"unit", shownAd_.AdUnitIdentifier},
                             {"network", shownAd_.NetworkName},
                             {"revenue", shownAd_.Revenue}};
    });
    OnAdRevenuePaid.Invoke(shownAd_.AdUnitIdentifier, shownAd_);
    // The handlers above are the caller's code and may have changed the show's state.
    if (show != showId_ || !showing_) return;
    // Either an answer given before the show or a close requested before or during the events
    // above. The flag must be cleared first, because CloseAd returns early while it is set.
    if (pendingAnswer_ == 0 || closeRequested_) {
        pendingAnswer_ = -1;
        closeRequested_ = false;
        CloseAd();
        return;
    }
    pendingAnswer_ = -1;
    Later(settings_.video, [this, show] { VideoEnded(show); });
}

// A close requested before the end forfeits the reward, even if the ad has not been hidden yet.
void AdMediation::VideoEnded(std::uint64_t show) {
    if (show != showId_ || !showing_ || closeRequested_) return;
    overlay_.rewardEarned = true;
    overlay_.secondsLeft = 0;
    TraceAd("reward", [&] { return Trace::Fields{{"unit", shownAd_.AdUnitIdentifier}}; });
    OnRewardedAdReceivedReward.Invoke(shownAd_.AdUnitIdentifier, Reward{}, shownAd_);
    // A negative autoCloseAfter_ leaves the ad open until CloseAd is called. The show is checked
    // again when the delay is over, since it may have been closed by then.
    if (autoCloseAfter_ >= 0 && show == showId_ && showing_)
        Later(autoCloseAfter_, [this, show] {
            if (show == showId_ && showing_) CloseAd();
        });
}

// Repeated calls are ignored. Before the display only the wish is recorded, and Displayed acts on
// it; afterwards the hiding is queued.
void AdMediation::CloseAd() {
    if (!showing_ || closeRequested_) return;
    closeRequested_ = true;
    if (!displayed_) return;  // closes as soon as it has been displayed
    const std::uint64_t show = showId_;
    Later(0, [this, show] { Hide(show); });
}

void AdMediation::Hide(std::uint64_t show) {
    if (show != showId_ || !showing_) return;
    // Cleared before the event so that its handler can show the next ad. That would overwrite
    // shownAd_, hence the copy.
    showing_ = false;
    displayed_ = false;
    const AdInfo ad = shownAd_;
    TraceAd("hidden", [&] {
        return Trace::Fields{{"unit", ad.AdUnitIdentifier}, {"rewarded", overlay_.rewardEarned}};
    });
    OnRewardedAdHidden.Invoke(ad.AdUnitIdentifier, ad);
}

// During a show, false closes the ad and true lets it play on. Without one, the answer is stored
// as 1 or 0 for the next ad displayed, a later answer replacing an earlier one; -1 means none is
// waiting.
void AdMediation::AnswerVideo(bool watchToEnd) {
    if (showing_) {
        if (!watchToEnd) CloseAd();
        pendingAnswer_ = -1;
        return;
    }
    pendingAnswer_ = watchToEnd ? 1 : 0;
}

void AdMediation::ShowMediationDebugger() {
    debuggerVisible_ = true;
    TraceAd("debugger");
}

std::vector<std::string> AdMediation::DebuggerLines() const {
    std::vector<std::string> lines;
    // initStarted_ stays true after initialisation, so initialized_ has to be tested first.
    lines.push_back(std::string("SDK: ") + (initialized_   ? "initialized"
                                            : initStarted_ ? "starting"
                                                           : "not started"));
    // Reports only whether the key is well formed, keeping the key itself out of the lines.
    lines.push_back("Key: " + std::string(IsValidSdkKey(sdkKey_) ? "valid" : "NOT VALID"));
    lines.push_back("Country: " + settings_.country + "   Consent: " + (consent_ ? "yes" : "no"));
    lines.push_back("User id: " + (userId_.empty() ? std::string("(none)") : userId_));
    lines.push_back("Network: " + Describe(settings_));
    for (const auto& u : units_) {
        const char* state = u.state == UnitState::Ready     ? "ready"
                            : u.state == UnitState::Loading ? "loading"
                                                            : "idle";
        lines.push_back(std::string(u.rewarded ? "Rewarded " : "Interstitial ") + u.id + ": " + state +
                        "  loads " + std::to_string(u.loads) + ", fills " + std::to_string(u.fills) +
                        ", failures " + std::to_string(u.failures));
    }
    return lines;
}

}  // namespace engine
