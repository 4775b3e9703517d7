/*
 * Sums up, per run phase, what the loop spends on CPU time, allocations and physics, and formats
 * it as a text table. Start or Restart sets the marks, EndFrame charges the difference since the
 * last marks to one phase and moves them on, and Report turns the sums into averages. CPU time and
 * allocations are counted per thread, so these calls belong on one thread. Physics time comes from
 * the caller as a running total, not as a per-frame amount.
 */
#include "app/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/core/AllocationCounter.h"
#include "run/Data.h"
#include "run/PlayerController.h"

namespace liftoff {
namespace {
// Taken while the program's statics are set up, just after the loader has finished.
const auto g_processStart = std::chrono::steady_clock::now();
}  // namespace

// Processor time of the calling thread, so time spent asleep or blocked does not count. Compare
// only readings taken on the same thread.
double FrameStats::ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const char* RunPhaseName(RunPhase p) {
    switch (p) {
        case RunPhase::Menu:
            return "menu";
        case RunPhase::Ride:
            return "ride";
        case RunPhase::Flight:
            return "flight";
        case RunPhase::Landing:
            return "landing";
    }
    return "?";
}

// The order of the checks decides. Once Menu is ruled out, being on the bike without a crash is
// Ride even when grounded, and a crash is Landing even in the air. What is left for Flight is off
// the bike, not grounded and not crashed.
RunPhase CurrentRunPhase() {
    const PlayerController* pc = PlayerController::Instance;
    if (!pc || pc->m_isWaiting || Data::s_isGameOver) return RunPhase::Menu;
    if (pc->m_isOnBike && !pc->m_isCrashed) return RunPhase::Ride;
    if (Data::s_isGrounded || pc->m_isCrashed) return RunPhase::Landing;
    return RunPhase::Flight;
}

double FrameStats::ClockReadSeconds() {
    // The cheapest of a few rounds: a round the thread was taken off the processor in says
    // nothing about the read itself.
    constexpr int kReads = 200;
    double best = 1;
    for (int round = 0; round < 8; ++round) {
        const double start = ThreadCpuSeconds();
        // The read that closes the round is the 200th, hence one less here: the measured span
        // holds 200 read costs, and dividing by kReads gives one.
        for (int i = 0; i < kReads - 1; ++i) ThreadCpuSeconds();
        best = std::min(best, (ThreadCpuSeconds() - start) / kReads);
    }
    return best;
}

double FrameStats::SecondsSinceProcessStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

void FrameStats::Start() {
    cpuAt_ = ThreadCpuSeconds();
    allocationsAt_ = engine::AllocationCounter::thisThread();
}

// Drops the sums so far, so that Report covers just the frames after this call. The physics total
// has to be passed in, or the next frame would be charged with the physics time before it; Start
// alone leaves that mark as it was.
void FrameStats::Restart(double physicsSecondsSoFar) {
    phases_ = {};
    physicsAt_ = physicsSecondsSoFar;
    Start();
}

void FrameStats::EndFrame(RunPhase p, double physicsSecondsSoFar) {
    // The counters are read first, so the bookkeeping below is not charged to the next frame.
    const long long allocations = engine::AllocationCounter::thisThread();
    const double cpu = ThreadCpuSeconds();
    // The whole interval goes to the one phase given, even if the phase changed within the frame.
    Phase& s = phases_[static_cast<int>(p)];
    const long long n = allocations - allocationsAt_;
    ++s.frames;
    s.cpuSeconds += cpu - cpuAt_;
    s.allocations += n;
    s.allocatingFrames += n > 0;
    s.maxAllocations = std::max(s.maxAllocations, n);
    s.physicsSeconds += physicsSecondsSoFar - physicsAt_;
    physicsAt_ = physicsSecondsSoFar;
    cpuAt_ = cpu;
    allocationsAt_ = allocations;
}

std::string FrameStats::Report(double startupSeconds, double physicsSeconds, long long physicsSteps,
                               double fixedStep, double firstFrameSeconds, long long firstFrameAllocations,
                               double clockReadSeconds) const {
    std::string out;
    char line[240];
    if (firstFrameSeconds >= 0)
        std::snprintf(
            line, sizeof line,
            "stats: start-up to the first frame %.1f ms (to the end of the first frame, which "
            "starts every object: %.1f ms of CPU, %lld allocations; the figures below count the frames "
            "after it)\n",
            startupSeconds * 1e3, firstFrameSeconds * 1e3, firstFrameAllocations);
    else
        std::snprintf(line, sizeof line, "stats: start-up to the first frame %.1f ms\n",
                      startupSeconds * 1e3);
    out += line;
    if (!engine::AllocationCounter::available())
        out += "stats: this build counts no allocations (built without the allocation counter)\n";
    std::snprintf(line, sizeof line, "stats: %-8s %8s %14s %12s %16s %10s %18s\n", "phase", "frames",
                  "cpu us/frame", "allocs/frame", "allocating frames", "max allocs", "of it physics us");
    out += line;
    for (int i = 0; i < 4; ++i) {
        const Phase& s = phases_[i];
        // A phase without frames is divided by 1, so its row shows zeros.
        const double frames = static_cast<double>(std::max(1LL, s.frames));
        std::snprintf(line, sizeof line, "stats: %-8s %8lld %14.1f %12.2f %16lld %10lld %18.1f\n",
                      RunPhaseName(static_cast<RunPhase>(i)), s.frames, s.cpuSeconds / frames * 1e6,
                      static_cast<double>(s.allocations) / frames, s.allocatingFrames, s.maxAllocations,
                      s.physicsSeconds / frames * 1e6);
        out += line;
    }
    if (physicsSteps > 0) {
        double loop = 0;
        for (const Phase& s : phases_) loop += s.cpuSeconds;
        // For example, 500 steps of 0.02 s are 10 game seconds; 0.05 s of loop CPU then prints as
        // 5.00 ms per game second.
        const double gameSeconds = static_cast<double>(physicsSteps) * fixedStep;
        std::snprintf(
            line, sizeof line,
            "stats: physics %lld steps, %.1f us cpu per step; per game second the physics takes %.2f ms "
            "and the whole loop %.2f ms (%.2fx)\n",
            physicsSteps, physicsSeconds / static_cast<double>(physicsSteps) * 1e6,
            physicsSeconds / gameSeconds * 1e3, loop / gameSeconds * 1e3,
            physicsSeconds > 0 ? loop / physicsSeconds : 0.0);
        out += line;
        if (clockReadSeconds >= 0) {
            // Every frame of the loop ends with a read, and every step is bracketed by two, whose
            // cost falls half inside the step and half outside it.
            long long frames = 0;
            for (const Phase& s : phases_) frames += s.frames;
            // With 600 frames and 500 steps this is 1600 reads. The loop loses the cost of them
            // all, physics that of one per step (two halves): at 1 us a read, 1.6 ms and 0.5 ms.
            const long long reads = frames + 2 * physicsSteps;
            const double loopNet = loop - static_cast<double>(reads) * clockReadSeconds;
            const double physicsNet = physicsSeconds - static_cast<double>(physicsSteps) * clockReadSeconds;
            std::snprintf(line, sizeof line,
                          "stats: less the clock reads these figures make (%lld, %.2f us each): per game "
                          "second the physics takes %.2f ms and the whole loop %.2f ms (%.2fx)\n",
                          reads, clockReadSeconds * 1e6, physicsNet / gameSeconds * 1e3,
                          loopNet / gameSeconds * 1e3, physicsNet > 0 ? loopNet / physicsNet : 0.0);
            out += line;
        }
    }
    return out;
}

}  // namespace liftoff
