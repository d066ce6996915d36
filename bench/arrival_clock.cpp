#include "arrival_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace bench {

namespace {

double toSeconds(Clock::time_point when) {
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

// Long enough to hold a piece that came at once (pieces come every few milliseconds, a few
// late); short enough that the clocks cannot drift apart within it.
constexpr double kWindow = 0.25;
// The span over which the earliest arrival is taken to judge the fit.
constexpr double kBlock = 0.05;
// A rise of the offset smaller than this is jitter, not a lost cycle (a cycle is 5 ms or more
// for a capture in 5 ms pieces).
constexpr double kStep = 0.002;

} // namespace

void ArrivalClock::addArrival(Clock::time_point at, std::size_t samplesAfter) {
    const double seconds = toSeconds(at);
    const auto samples = double(samplesAfter);
    arrivals_.push_back({seconds, samples, seconds - samples / rate_});
}

double ArrivalClock::leastOffsetFrom(double from) const {
    if (arrivals_.empty())
        throw std::runtime_error("no capture has arrived");
    // Near the end of the capture the window reaches back instead.
    from = std::min(from, arrivals_.back().at - kWindow);
    auto it =
        std::lower_bound(arrivals_.begin(), arrivals_.end(), from,
                         [](const Arrival &arrival, double when) { return arrival.at < when; });
    double least = arrivals_.back().offset;
    for (; it != arrivals_.end() && it->at <= from + kWindow; ++it)
        least = std::min(least, it->offset);
    return least;
}

double ArrivalClock::offsetAtIndex(double sampleIndex) const {
    if (arrivals_.empty())
        throw std::runtime_error("no capture has arrived");
    const auto after = std::upper_bound(
        arrivals_.begin(), arrivals_.end(), sampleIndex,
        [](double index, const Arrival &arrival) { return index < arrival.samples; });
    return leastOffsetFrom(after == arrivals_.end() ? arrivals_.back().at : after->at);
}

Clock::time_point ArrivalClock::timeOf(double sampleIndex) const {
    const double at = offsetAtIndex(sampleIndex) + sampleIndex / rate_;
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
}

double ArrivalClock::indexAt(Clock::time_point when) const {
    const double at = toSeconds(when);
    return (at - leastOffsetFrom(at)) * rate_;
}

double ArrivalClock::lostBetween(double firstIndex, double lastIndex) const {
    const double lost = offsetAtIndex(lastIndex) - offsetAtIndex(firstIndex);
    return lost >= kStep ? lost : 0;
}

ArrivalClock::Quality ArrivalClock::quality() const {
    Quality quality;
    if (arrivals_.empty())
        return quality;
    std::vector<double> residuals;
    double previousLine = 0;
    for (auto block = arrivals_.begin(); block != arrivals_.end();) {
        const double line = leastOffsetFrom(block->at);
        auto next = block;
        double earliest = block->offset;
        for (; next != arrivals_.end() && next->at < block->at + kBlock; ++next)
            earliest = std::min(earliest, next->offset);
        residuals.push_back(earliest - line);
        if (block != arrivals_.begin() && line - previousLine >= kStep) {
            ++quality.steps;
            quality.stepSeconds += line - previousLine;
        }
        previousLine = line;
        block = next;
    }
    std::sort(residuals.begin(), residuals.end());
    const auto at = [&](double share) {
        return residuals[static_cast<std::size_t>(share * double(residuals.size() - 1))];
    };
    quality.medianResidual = at(0.5);
    quality.residual95 = at(0.95);
    return quality;
}

} // namespace bench
