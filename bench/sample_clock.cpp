/*
 * Converts between sample numbers in a capture and times on the steady clock. Reports pair a time
 * with a stream position; fit() draws a line through them, and timeOf and indexAt read that line
 * in opposite directions. Reports added after a fit change nothing until fit() runs again. With no
 * reports, fit and both conversions throw.
 */
#include "sample_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace bench {

namespace {

double toSeconds(Clock::time_point when) {
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

// A report this far off the first fit, or further, is left out of the second: a timing update
// that came late, or the server's first rough guesses.
constexpr double kOutlier = 0.002;

struct Line {
    double intercept = 0;
    double slope = 1;
};

// Fits y, the time since origin, against stream seconds, then adds origin back to the intercept.
// With fewer than two distinct positions no slope can be found, so it stays 1 and the mean offset
// is used: a single report at x = 2, y = 5 gives origin + 3.
template <typename Reports> Line leastSquares(const Reports &reports, double origin) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &report : reports) {
        const double x = report.streamSeconds;
        const double y = report.at - origin;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    if (n < 2 || spread <= 0)
        return {origin + (n > 0 ? (sy - sx) / n : 0), 1};
    const double slope = (n * sxy - sx * sy) / spread;
    return {origin + (sy - slope * sx) / n, slope};
}

} // namespace

void SampleClock::addReport(Clock::time_point at, double streamSeconds) {
    reports_.push_back({toSeconds(at), streamSeconds});
}

void SampleClock::fit() {
    if (reports_.empty())
        throw std::runtime_error("the audio server has told no capture time");
    // Seconds since the epoch are large; fitting relative to the first keeps the precision.
    const double origin = reports_.front().at;
    const Line first = leastSquares(reports_, origin);
    std::vector<Report> kept;
    for (const Report &report : reports_) {
        if (std::abs(report.at - (first.intercept + first.slope * report.streamSeconds)) < kOutlier)
            kept.push_back(report);
    }
    // If the first line lies too far from every report, none is kept and all are used again.
    const Line line = leastSquares(kept.empty() ? reports_ : kept, origin);
    intercept_ = line.intercept;
    slope_ = line.slope;
    residuals_.clear();
    // Measured over all reports, including those left out of the second fit.
    for (const Report &report : reports_)
        residuals_.push_back(std::abs(report.at - (intercept_ + slope_ * report.streamSeconds)));
    std::sort(residuals_.begin(), residuals_.end());
    fitted_ = true;
}

Clock::time_point SampleClock::timeOf(double sampleIndex) const {
    if (reports_.empty())
        throw std::runtime_error("the audio server has told no capture time");
    const double stream = sampleIndex / rate_;
    // Before a fit, the newest report is extended at one steady second per stream second.
    const double at = fitted_ ? intercept_ + slope_ * stream
                              : reports_.back().at + (stream - reports_.back().streamSeconds);
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
}

double SampleClock::indexAt(Clock::time_point when) const {
    if (reports_.empty())
        throw std::runtime_error("the audio server has told no capture time");
    const double at = toSeconds(when);
    const double stream = fitted_ ? (at - intercept_) / slope_
                                  : reports_.back().streamSeconds + (at - reports_.back().at);
    return stream * rate_;
}

double SampleClock::residual(double share) const {
    if (residuals_.empty())
        return 0;
    // Rounds down to an index in the sorted list: a share of 0.5 of 11 residuals picks index 5.
    const auto at = static_cast<std::size_t>(share * double(residuals_.size() - 1));
    return residuals_[std::min(at, residuals_.size() - 1)];
}

double SampleClock::partsPerMillionFast() const {
    // A slope of 0.9999 steady seconds per stream second gives about 100.
    return (1 / slope_ - 1) * 1e6;
}

} // namespace bench
