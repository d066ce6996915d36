#pragma once

#include "steady_clock.h"

#include <cstddef>
#include <vector>

namespace bench {

// Puts a capture's samples on the steady clock. The audio server reports now and then which
// sample it is capturing at that moment; a straight line through those reports is the clock. A
// line, not a fixed offset: the server's sample clock and the steady clock can run apart by a few
// hundred parts per million, milliseconds over a run of minutes.
class SampleClock {
public:
    explicit SampleClock(int rate) : rate_(rate) {}

    // The server says: the sample at streamSeconds is being captured at this moment.
    void addReport(Clock::time_point at, double streamSeconds);
    bool hasReports() const { return !reports_.empty(); }

    // Fits the line through all reports so far; until then, the newest report alone is the clock.
    void fit();

    Clock::time_point timeOf(double sampleIndex) const;
    double indexAt(Clock::time_point when) const;

    // How well the line fits: the distance of the reports from it, in seconds, that this share
    // of them stay within; and how much faster than the steady clock samples come.
    double residual(double share) const;
    double partsPerMillionFast() const;

private:
    struct Report {
        double at; // seconds on the steady clock
        double streamSeconds;
    };

    int rate_;
    std::vector<Report> reports_;
    // at = intercept_ + slope_ * streamSeconds
    double intercept_ = 0;
    double slope_ = 1;
    bool fitted_ = false;
    std::vector<double> residuals_; // sorted
};

} // namespace bench
