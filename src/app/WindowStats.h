#pragma once
#include <array>
#include <string>

#include "app/FrameStats.h"

namespace liftoff {

// --stats in the window: per phase of the run, the frames, their wall-clock and main-thread CPU
// time, and the heap allocations per drawn frame split into the game's own and those inside the
// OpenGL driver and the window system (made within the renderer's backend calls, the event poll
// and the buffer swap); and the start-up time to the first frame on screen.
class WindowStats {
public:
    struct Phase {
        long long frames = 0;
        double wallSeconds = 0, cpuSeconds = 0;
        long long ours = 0, driver = 0;
        long long framesWithOurs = 0, maxOurs = 0;
    };

    // Opens the first frame.
    void Start();
    // A frame's time starts here (the frame cap's wait before it is not the frame's).
    void BeginFrame();
    void AddOutside(long long allocations) { outside_ += allocations; }
    // Allocations made from now to EndOutside() are the driver's or the window system's.
    void BeginOutside();
    void EndOutside();
    // Closes the frame that has just been swapped, counting it to `phase`, and opens the next.
    void EndFrame(RunPhase phase);
    const Phase& phase(RunPhase p) const { return phases_[static_cast<int>(p)]; }
    double firstFrameSeconds() const { return firstFrame_; }

    std::string Report() const;

private:
    std::array<Phase, 4> phases_{};
    double wallAt_ = 0, cpuAt_ = 0, firstFrame_ = -1;
    long long allocationsAt_ = 0, outsideAt_ = 0, outside_ = 0;
};

}  // namespace liftoff
