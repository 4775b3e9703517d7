/*
 * Keeps one JSON object of tuning values and fills it from a file, the cached answer or an HTTP
 * fetch. ParseSettings() vets each document before Apply() swaps it in, so a rejected one leaves
 * the current values alone. The fetch thread hands its result over through a future; Pump()
 * collects it on the main thread, and Deliver() applies and caches it. Outcomes queue in pending_
 * and reach Completed only from Pump(). The typed getters look a key up in values_ and go through
 * Report() when they fall back to the default.
 */
#include "platform/services/RemoteSettings.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/core/TextFormat.h"
#include "platform/prefs/PlayerPrefs.h"

namespace engine {
namespace {
RemoteSettings* g_installed = nullptr;
constexpr std::size_t kMaxBody = 4u << 20;  // a settings document is a few KB; refuse anything huge
// Settings are a flat object of tuning values. Parsing is iterative, but comparing, copying and
// writing a document recurse once per level, so a hostile document nested tens of thousands of
// levels deep would overflow the stack: refuse it before anything walks it.
constexpr int kMaxDepth = 64;
constexpr std::string_view kLogPrefix = "RemoteSettings: ";

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// JSON has no NaN or infinities, but tools write them (NaN, Infinity, 1e999). Outside strings
// such a value becomes null, so that one key reads as its default instead of the whole document
// being rejected.
std::string NullNonFinite(std::string_view text) {
    // The signed forms are listed because replacing only the word would leave "-null", which is
    // not JSON.
    static constexpr std::string_view kWords[] = {"-Infinity", "+Infinity", "Infinity", "-NaN", "NaN"};
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    bool inString = false;
    while (i < n) {
        const char c = text[i];
        if (inString) {
            out += c;
            // An escape is copied as a pair, so that the quote in \" does not end the string.
            if (c == '\\' && i + 1 < n) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        bool replaced = false;
        for (std::string_view w : kWords) {
            // The word must end here: "NaN," is replaced, "NaNs" is left for the parser to reject.
            if (text.substr(i, w.size()) == w && (i + w.size() == n || !IsWordChar(text[i + w.size()]))) {
                out += "null";
                i += w.size();
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        const bool digit = std::isdigit(static_cast<unsigned char>(c));
        if (digit || (c == '-' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            std::size_t j = i + 1;
            while (j < n && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                             text[j] == 'e' || text[j] == 'E' || text[j] == '+' || text[j] == '-'))
                ++j;
            const std::string_view token = text.substr(i, j - i);
            double d = 0;
            const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
            bool overflow = false;
            if (ec == std::errc::result_out_of_range) {
                // Out of range one way (1e999) overflows; the other way (1e-999) is just 0.
                const auto e = token.find_first_of("eE");
                // For 1e999 the character after the e is '9', so the token becomes null; for
                // 1e-999 it is '-', so the token stays.
                overflow = e == std::string_view::npos || e + 1 >= token.size() || token[e + 1] != '-';
            }
            // The source text is copied, not the converted double, so large integers keep all
            // their digits.
            out += overflow ? std::string_view("null") : token;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// How deep arrays and objects nest, brackets inside strings not counted; stops counting once
// past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a limit of 64 the scan ends at the 65th open bracket, which is enough for the
            // caller to refuse the text.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses a settings document: a JSON object. Returns false with `error` set otherwise.
bool ParseSettings(std::string_view text, nlohmann::json& out, std::string& error) {
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(NullNonFinite(text), nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        // The errors are worded to follow "is" in the callers' log lines: "[1]" gives "a JSON
        // array, not an object".
        error = std::string("a JSON ") + j.type_name() + ", not an object";
        return false;
    }
    out = std::move(j);
    return true;
}

std::string Shorten(std::string s) {
    constexpr std::size_t kMax = 60;
    if (s.size() > kMax) s = s.substr(0, kMax) + "...";
    return s;
}

// Compact text with sorted keys, so equal objects of the same number types give equal text. The
// replace handler substitutes invalid UTF-8, where the default one would throw.
std::string Dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string Quoted(std::string_view s) {
    return Dump(nlohmann::json(std::string(s)));
}
// The same appended to `out`, without a temporary for a key of plain printable characters.
void AppendQuoted(std::string& out, std::string_view s) {
    if (!PlainJsonText(s)) {
        out += Quoted(s);
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

bool IsHttpUrl(std::string_view s) {
    return s.starts_with("http://") || s.starts_with("https://");
}

// curl treats a return value other than the byte count as a write error. The limit applies to the
// running total, so a body of exactly 4194304 bytes still passes and one more byte ends the
// transfer.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > kMaxBody) return 0;  // aborts the transfer
    body->append(data, bytes);
    return bytes;
}
// curl calls this regularly during a transfer, also while no data arrives; a nonzero result makes
// curl_easy_perform() return with an error.
int AbortIfCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// What the fetch thread gets: copies only, it touches nothing else.
struct FetchArgs {
    std::string url;
    long timeoutMs;
    // Shared ownership keeps the flag alive for as long as the thread may poll it.
    std::shared_ptr<std::atomic<bool>> cancel;
};
}  // namespace

RemoteSettings::RemoteSettings() {
    line_.reserve(256);
}
RemoteSettings::~RemoteSettings() {
    // Needed because destroying a std::thread that is still joinable terminates the program.
    StopFetch();
}

RemoteSettings& RemoteSettings::Instance() {
    static RemoteSettings fallback;
    return g_installed ? *g_installed : fallback;
}
void RemoteSettings::Install(RemoteSettings* service) {
    // The pointer is not owned, so the service must be uninstalled before it is destroyed.
    g_installed = service;
}

void RemoteSettings::Start(const std::string& source, const std::string& configDir) {
    // Stopping first means that a late answer from the previous source cannot overwrite the new
    // one.
    StopFetch();
    if (source.empty()) {
        const std::string path =
            (configDir.empty() ? std::string(".") : configDir) + "/" + std::string(kDefaultFileName);
        LoadFile(path, true);
    } else if (IsHttpUrl(source)) {
        LoadCache();
        StartFetch(source);
    } else {
        LoadFile(source, false);
    }
}

void RemoteSettings::LoadFile(const std::string& path, bool quietIfMissing) {
    std::string text, error;
    if (!TextFile::Read(path, kMaxBody, text, error)) {
        const bool missing = !std::filesystem::exists(path);
        // Only a default file that does not exist is passed over silently; one that exists but
        // cannot be read is logged even then.
        if (!quietIfMissing || !missing)
            Log::Warning(std::string(kLogPrefix) + error + "; the built-in defaults apply");
        // A failed load is queued too, so listeners hear of every attempt.
        pending_.push_back({false, false, 0});
        return;
    }
    LoadText(path, text);
}

void RemoteSettings::StartFromText(const std::string& path, const std::string& text) {
    StopFetch();
    LoadText(path, text);
}

void RemoteSettings::LoadText(const std::string& path, const std::string& text) {
    nlohmann::json values;
    std::string error;
    if (!ParseSettings(text, values, error)) {
        Log::Warning(std::string(kLogPrefix) + path + " is " + error + "; the built-in defaults apply");
        pending_.push_back({false, false, 0});
        return;
    }
    // Counted here because the next line moves the object away.
    const std::size_t count = values.size();
    const bool changed = Apply(std::move(values));
    Log::Info(std::string(kLogPrefix) + std::to_string(count) + " values from " + path);
    pending_.push_back({true, changed, 200});
}

// Queues no completion event: the cached values are a stopgap, and the event belongs to the answer
// that follows. An unusable cache leaves the values as they were.
void RemoteSettings::LoadCache() {
    if (!PlayerPrefs::HasKey(kCacheKey)) return;
    nlohmann::json values;
    std::string error;
    if (!ParseSettings(PlayerPrefs::GetString(kCacheKey, ""), values, error)) {
        Log::Warning(std::string(kLogPrefix) + "the cached answer is " + error + "; ignored");
        return;
    }
    Apply(std::move(values));
}

// No worker may be joinable here, since assigning over a running std::thread terminates the
// program; Start() ensures it through StopFetch().
void RemoteSettings::StartFetch(const std::string& url) {
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    url_ = url;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::promise<FetchResult> promise;
    result_ = promise.get_future();
    // 5.0 seconds become 5000 ms. The floor of 1 ms matters because curl reads a total timeout of
    // 0 as no limit.
    FetchArgs args{url, static_cast<long>(std::max(1.0, timeoutSeconds_ * 1000.0)), cancel_};
    worker_ = std::thread([args = std::move(args), promise = std::move(promise)]() mutable {
        FetchResult r;
        CURL* curl = curl_easy_init();
        if (!curl) {
            r.error = "cannot start the HTTP client";
            // Every way out of the thread sets the promise; otherwise get() in Pump() would throw
            // for a broken promise.
            promise.set_value(std::move(r));
            return;
        }
        char errbuf[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(curl, CURLOPT_URL, args.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same schemes, so a server cannot send the fetch on to a local
        // file.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, args.timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, args.timeoutMs);
        // Keeps curl from using signals for timeouts, which does not suit a process with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "liftoff/" LIFTOFF_VERSION);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
        // curl's progress callback is off by default; without this line the cancel flag would not
        // be polled.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortIfCancelled);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, args.cancel.get());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        const CURLcode rc = curl_easy_perform(curl);
        // An HTTP error such as 404 is still CURLE_OK here; Deliver() judges the status.
        if (rc == CURLE_OK) {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.code);
        } else {
            r.code = 0;
            r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
            // A transfer that broke off may have left part of a document in the body.
            r.body.clear();
        }
        curl_easy_cleanup(curl);
        promise.set_value(std::move(r));
    });
}

void RemoteSettings::Deliver(const FetchResult& r) {
    const int code = static_cast<int>(r.code);
    // Only 200 counts as success, so even a 204 keeps the old values. Code 0 means no HTTP answer
    // came, and the reason is then in r.error.
    if (code != 200) {
        const std::string why = code == 0 ? r.error : "HTTP " + std::to_string(code);
        Log::Warning(std::string(kLogPrefix) + "fetch of " + url_ + " failed (" + why +
                     "); the last values stay");
        pending_.push_back({false, false, code});
        return;
    }
    nlohmann::json values;
    std::string error;
    if (!ParseSettings(r.body, values, error)) {
        Log::Warning(std::string(kLogPrefix) + "the answer of " + url_ + " is " + error +
                     "; the last values stay");
        pending_.push_back({false, false, code});
        return;
    }
    const std::size_t count = values.size();
    const std::string text = Dump(values);
    const bool changed = Apply(std::move(values));
    // Both sides are Dump() text, so an answer that differs only in spacing or key order causes no
    // write: {"b":1, "a":2} is stored as {"a":2,"b":1}.
    if (PlayerPrefs::GetString(kCacheKey, "") != text) {
        PlayerPrefs::SetString(kCacheKey, text);
        PlayerPrefs::Save();
    }
    Log::Info(std::string(kLogPrefix) + std::to_string(count) + " values from " + url_);
    pending_.push_back({true, changed, code});
}

void RemoteSettings::StartWithoutFetch(const std::string& url) {
    StopFetch();
    // No request goes out; the address is kept for the log lines of Deliver().
    url_ = url;
    LoadCache();
}

bool RemoteSettings::Pump() {
    // The zero wait only asks whether the result is there, so a frame never blocks on a running
    // fetch.
    if (worker_.joinable() && result_.valid() &&
        result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        FetchResult r = result_.get();
        // The thread sets its result as its last step, so this join is short; it also makes
        // fetching() false before any callback runs.
        worker_.join();
        // Called before Deliver(), and for failed fetches too, so the listener sees the raw
        // answer. Queued answers do not pass through here.
        if (onAnswer) onAnswer(Answer{r.code, r.body, r.error});
        Deliver(r);
    }
    std::vector<Answer> queued;
    queued.swap(queued_);
    for (Answer& a : queued) Deliver(FetchResult{a.code, std::move(a.body), std::move(a.error)});
    if (pending_.empty()) return false;
    std::vector<Pending> due;
    // Swapped out first, because a Completed handler may call Start() and add to pending_; such an
    // event waits for the next Pump().
    due.swap(pending_);
    for (const Pending& p : due) Completed.Invoke(p.fromServer, p.changed, p.code);
    return true;
}

bool RemoteSettings::WaitForRefresh(double maxSeconds) {
    // A negative limit counts as 0. If the time runs out, the fetch goes on and a later Pump()
    // delivers it.
    if (worker_.joinable() && result_.valid())
        result_.wait_for(std::chrono::duration<double>(std::max(0.0, maxSeconds)));
    return Pump();
}

void RemoteSettings::StopFetch() {
    if (!worker_.joinable()) return;
    // Set before the join, which could otherwise last as long as the network timeout. An unread
    // result is dropped, and the cancelled fetch raises no completion event.
    cancel_->store(true);
    worker_.join();
    result_ = {};
}

bool RemoteSettings::Apply(nlohmann::json values) {
    // Numbers compare by value, so a change from 1 to 1.0 does not count and the old object stays.
    if (values == values_) return false;
    values_ = std::move(values);
    reported_.clear();  // a key that was bad may be good now, and the other way round
    return true;
}

// The pointer holds only until the next Apply(). values_ is an object from the start, and
// ParseSettings() lets nothing else in.
const nlohmann::json* RemoteSettings::Find(std::string_view key) const {
    auto it = values_.find(key);  // transparent lookup: no temporary string per read
    return it == values_.end() ? nullptr : &*it;
}

// True for a key holding null as well, although the typed getters then return their default.
bool RemoteSettings::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void RemoteSettings::Report(std::string_view key, std::string_view problem, const std::string& def) {
    // The set holds keys only, so after one report a read of the same key as another type stays
    // silent until the values change.
    if (reported_.find(key) != reported_.end()) return;  // checked first: reads repeat every step
    reported_.emplace(key);
    std::string& line = line_;
    line.clear();
    line += kLogPrefix;
    AppendQuoted(line, key);
    line += ' ';
    line += problem;
    line += ", default ";
    line += def;
    // A missing key is normal and logged as information; a value of the wrong kind is a warning. A
    // line reads: RemoteSettings: "speed" missing, default 5.
    if (problem == "missing")
        Log::Info(line);
    else
        Log::Warning(line);
}

int RemoteSettings::GetInt(std::string_view key, int def) {
    const nlohmann::json* v = Find(key);
    if (!v) {
        Report(key, "missing", std::to_string(def));
        return def;
    }
    // Tested first because is_number_integer() is also true for unsigned values, and a huge one
    // would wrap when read as signed. 3000000000 exceeds INT_MAX and gives the default.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(u);
    } else if (v->is_number_integer()) {
        const auto i = v->get<std::int64_t>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // 3.0 reads as 3, while 3.5 gives the default. The range is checked before the cast, which
        // is undefined for a double outside int.
        if (std::isfinite(d) && d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX)
            return static_cast<int>(d);
    }
    Report(key, "holds " + Shorten(Dump(*v)) + ", not an int", std::to_string(def));
    return def;
}

float RemoteSettings::GetFloat(std::string_view key, float def) {
    const nlohmann::json* v = Find(key);
    if (!v) {
        Report(key, "missing", FloatText(def));
        return def;
    }
    if (v->is_number()) {
        const float f = static_cast<float>(v->get<double>());
        // Checked after narrowing: 1e39 is finite as a double but not as a float. Integers are
        // accepted too.
        if (std::isfinite(f)) return f;
    }
    Report(key, "holds " + Shorten(Dump(*v)) + ", not a finite float", FloatText(def));
    return def;
}

bool RemoteSettings::GetBool(std::string_view key, bool def) {
    const nlohmann::json* v = Find(key);
    // No conversion is made: 1 and "true" both give the default.
    if (v && v->is_boolean()) return v->get<bool>();
    if (!v)
        Report(key, "missing", def ? "true" : "false");
    else
        Report(key, "holds " + Shorten(Dump(*v)) + ", not a bool", def ? "true" : "false");
    return def;
}

std::string RemoteSettings::GetString(std::string_view key, std::string_view def) {
    const nlohmann::json* v = Find(key);
    // The caller gets its own copy, which a later Apply() cannot change. A number is not turned
    // into text.
    if (v && v->is_string()) return v->get<std::string>();
    if (!v)
        Report(key, "missing", Quoted(def));
    else
        Report(key, "holds " + Shorten(Dump(*v)) + ", not a string", Quoted(def));
    return std::string(def);
}

}  // namespace engine
