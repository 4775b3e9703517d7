#pragma once
#include <array>
#include <cstdio>
#include <string>

namespace liftoff {

// Where a frame of the game falls: the menu and the windows between runs, the ride to the
// ramp, the flight, and the landing up to the game over.
enum class RunPhase { Menu, Ride, Flight, Landing };
const char* RunPhaseName(RunPhase p);
// Reads the phase from the run state of the scene now.
RunPhase CurrentRunPhase();

// Per-phase cost of the real loop (--stats): the main thread's CPU time and its heap
// allocations per frame, from the end of one frame to the end of the next.
class FrameStats {
public:
    struct Phase {
        long long frames = 0;
        double cpuSeconds = 0;
        long long allocations = 0;
        long long allocatingFrames = 0;
        long long maxAllocations = 0;
        double physicsSeconds = 0;  // of cpuSeconds, the part spent in physics steps
    };

    static double SecondsSinceProcessStart();
    // The calling thread's CPU time so far.
    static double ThreadCpuSeconds();
    // What one ThreadCpuSeconds() costs of that time, measured now (a system call each: the
    // figures below pay one per frame and two per physics step).
    static double ClockReadSeconds();

    // Opens the first frame.
    void Start();
    // Drops what has been counted so far and opens the next frame: the scene's first frame
    // starts every object of the game, so it belongs to the start-up, not to the loop.
    void Restart(double physicsSecondsSoFar);
    // Closes the frame that has just ended, counting it to `phase`, and opens the next;
    // `physicsSecondsSoFar` is the physics steps' running CPU total, if they are timed.
    void EndFrame(RunPhase phase, double physicsSecondsSoFar = 0);
    const Phase& phase(RunPhase p) const { return phases_[static_cast<int>(p)]; }

    // The report: the start-up time to the end of the first frame (`firstFrameSeconds` of CPU
    // and `firstFrameAllocations` of it the first frame itself, when known), a table with one row per phase,
    // and with the physics steps' CPU time (`physicsSeconds` over `physicsSteps` fixed steps of `fixedStep`
    // game seconds, counted over the same frames as the table), a line that sets the whole
    // loop against it per game second; given what a clock read costs (`clockReadSeconds` >= 0),
    // a second such line with the reads the figures themselves made taken out.
    std::string Report(double startupSeconds, double physicsSeconds = 0, long long physicsSteps = 0,
                       double fixedStep = 0.02, double firstFrameSeconds = -1,
                       long long firstFrameAllocations = 0, double clockReadSeconds = -1) const;

private:
    std::array<Phase, 4> phases_{};
    double cpuAt_ = 0;
    long long allocationsAt_ = 0;
    double physicsAt_ = 0;
};

}  // namespace liftoff
