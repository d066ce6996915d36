#pragma once

#include <signal.h>

// Holds back, while it lives, the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), so that a recording being written is finished and renamed into place, or dropped
// whole, rather than left as a stray temporary file; a signal that came meanwhile takes effect
// when it ends.
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals &) = delete;
    HeldSignals &operator=(const HeldSignals &) = delete;

    // Whether one of the held signals has come: the program is to end once this goes.
    bool pending() const;

private:
    sigset_t held_;
    sigset_t previous_;
};
