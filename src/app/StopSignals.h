#pragma once
#include <csignal>

namespace liftoff {

// Turns SIGTERM and SIGINT into a regular quit: the handler only records the signal, and the
// loop that owns the scene ends the run, so the game still gets OnApplicationQuit and leaves
// the profile complete. The binary installs it before anything else, so a signal during
// start-up is a quit too; a signal that was blocked and is pending is delivered as soon as the
// handler is in place. Scopes nest: only the outermost one installs and restores.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received in the outermost scope, 0 if none.
    static int received();

private:
    bool owner_ = false;
    struct sigaction oldTerm_ {
    }, oldInt_{};
    sigset_t oldMask_{};
};

}  // namespace liftoff
