/*
 * Blocks the ending signals through the signal mask and polls for them with sigpending.
 */
#include "held_signals.h"

#include <array>

namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

} // namespace

HeldSignals::HeldSignals() {
    sigemptyset(&held_);
    for (const int signal : kEndingSignals) {
        sigaddset(&held_, signal);
    }
    sigprocmask(SIG_BLOCK, &held_, &previous_);
}

HeldSignals::~HeldSignals() {
    // Restores the saved mask instead of unblocking, so signals that were blocked before stay
    // blocked.
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

bool HeldSignals::pending() const {
    sigset_t waiting;
    sigpending(&waiting);
    for (const int signal : kEndingSignals) {
        if (sigismember(&waiting, signal) == 1) {
            return true;
        }
    }
    return false;
}
