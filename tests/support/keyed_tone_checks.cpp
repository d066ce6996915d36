/*
 * Compares captured tone segments with a keying plan, looks for silence inside elements, and
 * groups segments for the tests that judge several recordings at once. Faults are gathered as
 * text, one clause per fault, so an empty string means the check held. The grouping functions go
 * through segments in the order given and rely on it being the order of time, since a pause is one
 * segment's start less the previous one's end.
 */
#include "keyed_tone_checks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>

using toneanalysis::Segment;

namespace {

std::string millis(double seconds) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << seconds * 1000 << " ms";
    return out.str();
}

} // namespace

std::string compareToPlan(const std::vector<Segment> &heard,
                          const std::vector<morse::KeyDown> &plan, double tolerance) {
    // The loop below pairs both lists by index, so it needs equal counts.
    if (heard.size() != plan.size())
        return "heard " + std::to_string(heard.size()) + " elements, sent " +
               std::to_string(plan.size());
    std::ostringstream problems;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const double want = plan[i].end - plan[i].start;
        const double got = heard[i].end - heard[i].start;
        if (std::abs(got - want) > tolerance)
            problems << "element " << i << " lasts " << millis(got) << ", sent " << millis(want)
                     << "; ";
        if (i == 0)
            continue;
        const double wantGap = plan[i].start - plan[i - 1].end;
        const double gotGap = heard[i].start - heard[i - 1].end;
        if (std::abs(gotGap - wantGap) > tolerance)
            problems << "gap before element " << i << " lasts " << millis(gotGap) << ", sent "
                     << millis(wantGap) << "; ";
    }
    return problems.str();
}

std::string checkNoDropouts(const std::vector<float> &samples, int rate,
                            const std::vector<Segment> &heard, double riseSeconds,
                            double maxDropout) {
    std::ostringstream problems;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Inside the ramps the tone is meant to be quiet.
        const auto first =
            static_cast<std::size_t>(std::max(0.0, (heard[i].start + riseSeconds) * rate));
        // Both ends move inwards by one ramp and are kept within the samples. At 48000 Hz, an
        // element from 0.100 to 0.160 s with 5 ms ramps is searched from about sample 5040 to
        // 7440.
        const auto last =
            std::min(samples.size(),
                     static_cast<std::size_t>(std::max(0.0, (heard[i].end - riseSeconds) * rate)));
        // An element no longer than its two ramps has no steady part to search.
        if (first >= last)
            continue;
        float peak = 0;
        for (std::size_t n = first; n < last; ++n)
            peak = std::max(peak, std::abs(samples[n]));
        // A steady sine is this close to zero for a sample or two per crossing;
        // silence inserted by the server stays there.
        std::size_t run = 0;
        std::size_t longest = 0;
        for (std::size_t n = first; n < last; ++n) {
            // The threshold is a tenth of this element's own peak, so the check does not depend on
            // the playing volume. One louder sample ends the run.
            run = std::abs(samples[n]) < 0.1f * peak ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const double dropout = static_cast<double>(longest) / rate;
        if (dropout > maxDropout)
            problems << "element " << i << " drops out for " << millis(dropout) << "; ";
    }
    return problems.str();
}

double toneLevel(const std::vector<float> &samples, int rate, double hz, double from, double to) {
    return toneanalysis::fitTone(samples, rate, hz, from, to).level();
}

FoldedDropouts foldDropouts(const std::vector<Segment> &segments) {
    FoldedDropouts folded;
    for (const Segment &segment : segments) {
        // The comparison is with the joined element, whose end moves along with each piece, so
        // several drops in one element fold into it. Pieces at 0 to 0.040 s and 0.050 to 0.080 s
        // become one element of 0 to 0.080 s with a gap from 0.040 to 0.050 s.
        if (!folded.segments.empty() &&
            segment.start - folded.segments.back().end < kServerDropout) {
            folded.gaps.push_back({folded.segments.back().end, segment.start});
            folded.segments.back().end = segment.end;
        } else {
            folded.segments.push_back(segment);
        }
    }
    return folded;
}

std::vector<std::vector<Segment>> splitAtPauses(const std::vector<Segment> &segments, double gap) {
    std::vector<std::vector<Segment>> groups;
    for (const Segment &segment : segments) {
        if (groups.empty() || segment.start - groups.back().back().end > gap)
            groups.emplace_back();
        groups.back().push_back(segment);
    }
    return groups;
}

std::vector<std::vector<Segment>> splitAtLongestPauses(const std::vector<Segment> &segments,
                                                       std::size_t count) {
    // Segment i starts a group when the pause before it is among the longest.
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < segments.size(); ++i)
        starts.push_back(i);
    const auto pauseBefore = [&](std::size_t i) { return segments[i].start - segments[i - 1].end; };
    // Parting into count groups takes count - 1 splits, and there are no more pauses than segments
    // less one. A count of 0 is caught before the unsigned subtraction could wrap, and is treated
    // like 1.
    const std::size_t splits = std::min(starts.size(), count > 0 ? count - 1 : 0);
    // Only the longest pauses need to come first; the order of the rest is left open.
    std::partial_sort(
        starts.begin(), starts.begin() + std::ptrdiff_t(splits), starts.end(),
        [&](std::size_t a, std::size_t b) { return pauseBefore(a) > pauseBefore(b); });
    starts.resize(splits);
    // The chosen indices are still ordered by pause length, while binary_search below needs them
    // ascending.
    std::sort(starts.begin(), starts.end());
    std::vector<std::vector<Segment>> groups;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (groups.empty() || std::binary_search(starts.begin(), starts.end(), i))
            groups.emplace_back();
        groups.back().push_back(segments[i]);
    }
    return groups;
}

double chanceOfAtLeast(int k, int n) {
    double chance = 0;
    double ways = 1; // n choose i, from i = n down
    // Sums n choose i from i = n down to k, each term made from the one before, then divides by
    // 2^n. For k = 3, n = 4 that is 1 + 4 = 5, over 16 = 0.3125. With k = 0 the sum is the whole
    // 2^n, so the chance is 1, also for n = 0.
    for (int i = n; i >= k; --i) {
        chance += ways;
        ways = ways * i / (n - i + 1);
    }
    return std::ldexp(chance, -n);
}
