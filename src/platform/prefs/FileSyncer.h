#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Brings a file's written data to the disk (fdatasync) on a thread of its own, so that the
// thread that wrote it never waits for the disk. Requests made while a sync runs are served by
// one more sync after it. A file that is not there has nothing to bring down; any other failure
// is kept, the first one, for the player.
class FileSyncer {
public:
    explicit FileSyncer(std::string path);
    // Finishes what was requested, then stops the thread.
    ~FileSyncer();
    FileSyncer(const FileSyncer&) = delete;
    FileSyncer& operator=(const FileSyncer&) = delete;

    // Every write made to the file before this call reaches the disk soon after it. Allocates
    // nothing after the first call, which starts the thread.
    void Request();
    // Returns once every request made so far has been served.
    void Wait();
    // The first failure ("sync <path>: <reason>"), empty if none.
    std::string error() const;
    // Syncs done so far.
    std::uint64_t syncs() const;

private:
    void Loop();

    const std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a request, or the end
    std::condition_variable done_;  // a sync finished
    std::uint64_t requested_ = 0;
    std::uint64_t served_ = 0;
    std::uint64_t syncs_ = 0;
    bool stop_ = false;
    std::string error_;
    std::thread thread_;
};

}  // namespace engine
