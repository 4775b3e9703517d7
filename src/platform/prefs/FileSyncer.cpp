/*
 * Two counters under one mutex carry the work: callers raise requested_, and the worker thread
 * raises served_ once a sync has been tried, even if it failed. The worker sleeps while the two
 * are equal, and Wait sleeps until served_ reaches the count it saw on entry. The disk calls run
 * with the mutex released, so callers are not held up by them.
 */
#include "platform/prefs/FileSyncer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FileSyncer::FileSyncer(std::string path) : path_(std::move(path)) {}

FileSyncer::~FileSyncer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void FileSyncer::Request() {
    {
        std::lock_guard lock(mutex_);
        ++requested_;
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
}

void FileSyncer::Wait() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = requested_;
    done_.wait(lock, [&] { return served_ >= target; });
}

std::string FileSyncer::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::uint64_t FileSyncer::syncs() const {
    std::lock_guard lock(mutex_);
    return syncs_;
}

void FileSyncer::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || requested_ > served_; });
        if (requested_ == served_) return;  // stopping, with nothing left to do
        // Fixed before unlocking, so a request arriving mid-sync is not counted as served: with
        // target at 3, a fourth request leaves served_ at 3 and the loop runs once more.
        const std::uint64_t target = requested_;
        lock.unlock();
        // A descriptor of our own: the data of every descriptor of the file goes down with it.
        std::string failure;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (::fdatasync(fd) != 0) failure = std::strerror(errno);
            ::close(fd);
        } else if (errno != ENOENT) {
            failure = std::strerror(errno);
        }
        lock.lock();
        served_ = target;
        ++syncs_;
        if (!failure.empty() && error_.empty()) error_ = "sync " + path_ + ": " + failure;
        done_.notify_all();
    }
}

}  // namespace engine
