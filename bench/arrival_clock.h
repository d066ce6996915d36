#pragma once

#include "steady_clock.h"

#include <cstddef>
#include <vector>

namespace bench {

// Puts a capture's samples on the steady clock from when each piece of it arrived, for a server
// whose capture now and then misses a whole processing cycle (PipeWire on a busy machine): the
// samples of that cycle never come, so from then on the sample count runs a cycle behind the
// clock, and no one line fits a whole run. Between such steps the earliest arrivals lie on a line
// to a tenth of a millisecond, so each sample is placed by the earliest arrivals of the pieces
// that came right after it: the last sample of a piece that came at once counts as played when
// it arrived.
class ArrivalClock {
public:
    explicit ArrivalClock(int rate) : rate_(rate) {}

    // A piece arrived at this moment; the capture now holds this many samples.
    void addArrival(Clock::time_point at, std::size_t samplesAfter);
    bool hasArrivals() const { return !arrivals_.empty(); }

    Clock::time_point timeOf(double sampleIndex) const;
    double indexAt(Clock::time_point when) const;
    // How far the sample count fell behind the clock between the two samples, in seconds: the
    // cycles the capture missed in between (0 when less than a cycle: jitter).
    double lostBetween(double firstIndex, double lastIndex) const;

    struct Quality {
        double medianResidual = 0; // seconds: the earliest arrival of each 50 ms off its line
        double residual95 = 0;
        int steps = 0;          // times the count fell behind by 2 ms or more
        double stepSeconds = 0; // by this much in all
    };
    Quality quality() const;

private:
    struct Arrival {
        double at; // seconds on the steady clock
        double samples;
        double offset; // at - samples / rate: when sample 0 would have been played
    };
    // The offset that places what was played at `from`: the least of the arrivals in a short
    // window after it (steps later in the window only raise theirs).
    double leastOffsetFrom(double from) const;
    double offsetAtIndex(double sampleIndex) const;

    int rate_;
    std::vector<Arrival> arrivals_;
};

} // namespace bench
