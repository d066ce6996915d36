#pragma once

#include "morse/morse_timing.h"
#include "tone_analysis.h"

#include <cstddef>
#include <string>
#include <vector>

// Checks of a captured keyed tone. Each gives an empty string when the check
// holds and otherwise says what is wrong, for the test's failure message.

// The heard segments key the plan: same count, every element and every gap at
// its length within tolerance (seconds).
std::string compareToPlan(const std::vector<toneanalysis::Segment> &heard,
                          const std::vector<morse::KeyDown> &plan, double tolerance);

// No stretch longer than maxDropout (seconds) inside any heard element, ramps
// left aside, where the signal stays near zero.
std::string checkNoDropouts(const std::vector<float> &samples, int rate,
                            const std::vector<toneanalysis::Segment> &heard, double riseSeconds,
                            double maxDropout);

// Amplitude of a tone of frequency hz over [from, to) seconds, by a least-squares
// sine fit; a long window keeps other frequencies out.
double toneLevel(const std::vector<float> &samples, int rate, double hz, double from, double to);

// PipeWire in the test rig drops sound now and then, to every client alike: a stretch of its
// graph's output goes silent or missing. At the rig's default graph this happens about once in
// 40 s, in runs of one or two 512-sample pieces at 48 kHz (10.7 or 21.3 ms); under --low-latency
// every few seconds, in runs of one to three 256-sample cycles. An element is then heard as two
// pieces with a short silence between, or one of its edges moves by as much.
inline constexpr double kServerCycle = 512.0 / 48000;
// How far such drops may move an element's edge. The same sounds are judged strictly on
// PulseAudio, so what the program itself gets wrong is caught there.
inline constexpr double kServerEdgeShift = 2 * kServerCycle;
// Longer than two of the server's pieces run together, shorter than any gap of the keying (30 ms
// at 40 wpm, the fastest the tests play).
inline constexpr double kServerDropout = 0.025;

// Joins pieces less than kServerDropout apart into one element and says where the gaps
// between them were.
struct FoldedDropouts {
    std::vector<toneanalysis::Segment> segments;
    std::vector<toneanalysis::Segment> gaps;
};
FoldedDropouts foldDropouts(const std::vector<toneanalysis::Segment> &segments);

// Longer than any gap inside a call sign: the silence that parts one recording from the next
// in a capture.
inline constexpr double kBetweenRecordings = 0.4;

// The segments split where the silence between two is longer than gap seconds.
std::vector<std::vector<toneanalysis::Segment>>
splitAtPauses(const std::vector<toneanalysis::Segment> &segments, double gap);

// The segments split into COUNT groups at the COUNT - 1 longest silences: for plays of a known
// number, started by separate processes, whose starts drift so that no fixed pause parts them.
// Fewer groups when there are fewer segments.
std::vector<std::vector<toneanalysis::Segment>>
splitAtLongestPauses(const std::vector<toneanalysis::Segment> &segments, std::size_t count);

// The chance that at least k of n gaps fall on one side when each is as likely to fall on
// either: the binomial tail with p = 1/2.
double chanceOfAtLeast(int k, int n);
