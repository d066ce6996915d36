#pragma once

#include <pulse/thread-mainloop.h>

namespace sound {

// Holds a PulseAudio threaded main loop's lock for a scope: every call into
// libpulse from outside the loop's own thread must be made under it.
class PulseLoopGuard {
public:
    explicit PulseLoopGuard(pa_threaded_mainloop *loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~PulseLoopGuard() { pa_threaded_mainloop_unlock(loop_); }
    PulseLoopGuard(const PulseLoopGuard &) = delete;
    PulseLoopGuard &operator=(const PulseLoopGuard &) = delete;

private:
    pa_threaded_mainloop *loop_;
};

} // namespace sound
