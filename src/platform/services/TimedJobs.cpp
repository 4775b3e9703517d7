/*
 * Runs queued callbacks once they are due, earliest first and equal times in the order added.
 */
#include "platform/services/TimedJobs.h"

namespace engine {

void TimedJobs::Add(double due, std::function<void()> fn) {
    jobs_.push_back(Job{due, nextSeq_++, std::move(fn)});
}

void TimedJobs::RunDue(double now) {
    for (;;) {
        auto due = jobs_.end();
        for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
            if (it->due <= now &&
                (due == jobs_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)))
                due = it;
        if (due == jobs_.end()) break;
        // Erased before the call, as fn may add jobs; one already due runs in this same loop.
        auto fn = std::move(due->fn);
        jobs_.erase(due);
        fn();
    }
}

}  // namespace engine
