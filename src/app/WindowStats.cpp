/*
 * Measures frames as differences between marks of wall time, thread CPU time and the thread's
 * allocation count. Start sets the marks, and EndFrame charges the differences to one phase and
 * moves them on. BeginFrame moves only the two clocks, so allocations made between frames still
 * count towards the next one.
 */
#include "app/WindowStats.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/AllocationCounter.h"

namespace liftoff {
void WindowStats::Start() {
    wallAt_ = FrameStats::SecondsSinceProcessStart();
    cpuAt_ = FrameStats::ThreadCpuSeconds();
    allocationsAt_ = engine::AllocationCounter::thisThread();
    outside_ = 0;
}

void WindowStats::BeginFrame() {
    wallAt_ = FrameStats::SecondsSinceProcessStart();
    cpuAt_ = FrameStats::ThreadCpuSeconds();
}

void WindowStats::BeginOutside() {
    // There is a single mark, so these pairs must not nest: a second call would drop what was
    // counted since the first.
    outsideAt_ = engine::AllocationCounter::thisThread();
}

void WindowStats::EndOutside() {
    outside_ += engine::AllocationCounter::thisThread() - outsideAt_;
}

void WindowStats::EndFrame(RunPhase p) {
    // The counters first, so the bookkeeping below is not charged to the next frame.
    const long long allocations = engine::AllocationCounter::thisThread();
    const double cpu = FrameStats::ThreadCpuSeconds();
    const double wall = FrameStats::SecondsSinceProcessStart();
    // The initial -1 means no frame yet; later frames leave the value alone.
    if (firstFrame_ < 0) firstFrame_ = wall;
    Phase& s = phases_[static_cast<int>(p)];
    const long long total = allocations - allocationsAt_;
    // With 12 allocations of which 9 were outside, ours is 3 and driver 9. The clamp keeps ours
    // from going negative, and the two parts still add up to the total.
    const long long ours = std::max(0LL, total - outside_);
    ++s.frames;
    s.wallSeconds += wall - wallAt_;
    s.cpuSeconds += cpu - cpuAt_;
    s.ours += ours;
    s.driver += total - ours;
    s.framesWithOurs += ours > 0;
    s.maxOurs = std::max(s.maxOurs, ours);
    wallAt_ = wall;
    cpuAt_ = cpu;
    allocationsAt_ = allocations;
    outside_ = 0;
}

std::string WindowStats::Report() const {
    std::string out;
    char line[220];
    std::snprintf(line, sizeof line, "stats: start-up to the first frame on screen %.1f ms\n",
                  std::max(0.0, firstFrame_) * 1e3);
    out += line;
    if (!engine::AllocationCounter::available())
        out += "stats: this build counts no allocations (built without the allocation counter)\n";
    out +=
        "stats: allocations per frame: ours (the game and the renderer), driver (inside the OpenGL "
        "driver's and the window system's calls)\n";
    std::snprintf(line, sizeof line, "stats: %-8s %7s %9s %13s %11s %14s %16s %9s\n", "phase", "frames",
                  "ms/frame", "cpu ms/frame", "ours/frame", "driver/frame", "frames with ours", "max ours");
    out += line;
    for (int i = 0; i < 4; ++i) {
        const Phase& s = phases_[i];
        // Dividing by at least 1 makes a phase without frames print zeros.
        const double n = static_cast<double>(std::max(1LL, s.frames));
        std::snprintf(line, sizeof line, "stats: %-8s %7lld %9.2f %13.2f %11.2f %14.1f %16lld %9lld\n",
                      RunPhaseName(static_cast<RunPhase>(i)), s.frames, s.wallSeconds / n * 1e3,
                      s.cpuSeconds / n * 1e3, static_cast<double>(s.ours) / n,
                      static_cast<double>(s.driver) / n, s.framesWithOurs, s.maxOurs);
        out += line;
    }
    return out;
}

}  // namespace liftoff
