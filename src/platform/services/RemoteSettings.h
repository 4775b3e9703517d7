#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/BlockPool.h"
#include "platform/core/Event.h"

namespace engine {

// Remote tuning values: a JSON object of key -> value, from a local file or fetched from an
// http(s) address. Typed reads never fail: a key that is missing, holds another type or a
// non-finite number yields the caller's default, with one log line per key.
//
// A fetch runs on a background thread; its answer is handed to the main thread in Pump(), which
// applies it, caches it in the preferences store (so an offline start reads the last good
// answer) and raises Completed. Everything else runs on the main thread.
class RemoteSettings {
public:
    // The preferences key holding the last good answer of the server (JSON text).
    static constexpr std::string_view kCacheKey = "remote_cache";
    static constexpr std::string_view kDefaultFileName = "remote_settings.json";

    RemoteSettings();
    ~RemoteSettings();  // cancels a running fetch and waits for its thread
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    // The service the game reads: the installed one, else a process-wide one with no values.
    static RemoteSettings& Instance();
    static void Install(RemoteSettings* service);  // not owned; nullptr = the process-wide one

    // Starts a refresh from `source`: empty = `configDir`/remote_settings.json (quiet when
    // absent), an "http://" or "https://" address = the cached answer now and a background
    // fetch, anything else = a file path. The completion event follows in a later Pump().
    void Start(const std::string& source, const std::string& configDir);

    // Main thread, once per frame: delivers a finished fetch and pending completion events.
    // Returns true when a completion event was raised.
    bool Pump();
    // Blocks until a running fetch has finished (or maxSeconds passed), then pumps. For
    // start-up paths that want the answer before the first frame, and for tests.
    bool WaitForRefresh(double maxSeconds);
    bool fetching() const { return worker_.joinable(); }

    // Network timeout of a fetch, seconds (connect and transfer together).
    void timeoutSeconds(double s) { timeoutSeconds_ = s; }
    double timeoutSeconds() const { return timeoutSeconds_; }

    int GetInt(std::string_view key, int def);
    float GetFloat(std::string_view key, float def);
    bool GetBool(std::string_view key, bool def);
    std::string GetString(std::string_view key, std::string_view def);
    bool HasKey(std::string_view key) const;
    std::size_t size() const { return values_.size(); }

    // After every refresh attempt: (values came from the source, any value changed, response
    // code). The response code is the HTTP status of a fetch, 200 for a file that was read and
    // parsed, 0 when no answer came (file missing or unreadable, network error, timeout).
    Event<bool, bool, int> Completed;

    // A fetch's answer as it reached the main thread. A session recording keeps it with its
    // frame (onAnswer); a replay hands it back (QueueAnswer) instead of asking the server again.
    struct Answer {
        long code = 0;
        std::string body;
        std::string error;
    };
    std::function<void(const Answer&)> onAnswer;
    // Like Start with an address, but without fetching: the answers come from QueueAnswer.
    void StartWithoutFetch(const std::string& url);
    // Like Start with a file, whose text was read elsewhere (a replay); `path` names it.
    void StartFromText(const std::string& path, const std::string& text);
    // Delivered at the next Pump, as if a fetch had just finished.
    void QueueAnswer(Answer answer) { queued_.push_back(std::move(answer)); }

private:
    struct FetchResult {
        long code = 0;
        std::string body;
        std::string error;
    };
    struct Pending {
        bool fromServer;
        bool changed;
        int code;
    };

    void LoadFile(const std::string& path, bool quietIfMissing);
    void LoadText(const std::string& path, const std::string& text);
    void StartFetch(const std::string& url);
    void LoadCache();
    void Deliver(const FetchResult& r);
    // Replaces the values; returns whether anything changed.
    bool Apply(nlohmann::json values);
    void Report(std::string_view key, std::string_view problem, const std::string& def);
    const nlohmann::json* Find(std::string_view key) const;
    void StopFetch();

    nlohmann::json values_ = nlohmann::json::object();
    // Keys already reported, kept in the engine's free lists, and the report's line, a kept
    // buffer: a key first read in play (the flight's vibration switch) is reported without
    // reaching the heap.
    using ReportedKey = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;
    std::set<ReportedKey, std::less<>, PoolAllocator<ReportedKey>> reported_;
    std::string line_;
    std::vector<Pending> pending_;
    std::vector<Answer> queued_;
    std::string url_;
    double timeoutSeconds_ = 5.0;

    // The single handoff between the fetch thread and the main thread.
    std::thread worker_;
    std::future<FetchResult> result_;
    std::shared_ptr<std::atomic<bool>> cancel_;
};

}  // namespace engine
