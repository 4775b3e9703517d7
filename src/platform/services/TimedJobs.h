#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Callbacks due at moments of a service's own clock, run in order of their due time (ties in
// the order they were added). A callback may add more; those due already run in the same pass.
class TimedJobs {
public:
    void Add(double due, std::function<void()> fn);
    void RunDue(double now);
    bool empty() const { return jobs_.empty(); }
    void Clear() { jobs_.clear(); }

private:
    struct Job {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Job> jobs_;
    std::uint64_t nextSeq_ = 0;
};

}  // namespace engine
