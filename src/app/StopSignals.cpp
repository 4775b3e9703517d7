/*
 * A depth count lets the outermost scope alone swap in the recording handler, then put back the
 * previous handlers and signal mask.
 */
#include "app/StopSignals.h"

namespace liftoff {
namespace {
volatile std::sig_atomic_t g_signal = 0;
int g_depth = 0;
extern "C" void OnStopSignal(int sig) {
    g_signal = sig;
}
}  // namespace

StopSignals::StopSignals() {
    if (g_depth++ > 0) return;
    owner_ = true;
    g_signal = 0;
    struct sigaction sa {};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &oldTerm_);
    sigaction(SIGINT, &sa, &oldInt_);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // Unblocking comes last, so a pending signal meets the new handler and not the old action,
    // which could end the process.
    sigprocmask(SIG_UNBLOCK, &set, &oldMask_);
}

StopSignals::~StopSignals() {
    --g_depth;
    if (!owner_) return;
    sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGINT, &oldInt_, nullptr);
}

int StopSignals::received() {
    return g_signal;
}

}  // namespace liftoff
