#pragma once

#include "monitor_recorder.h"
#include "morse/morse_timing.h"
#include "steady_clock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// One of the quiz's recordings as a file: what it keys and where its sound begins.
struct ReferenceRecording {
    std::string code;
    std::filesystem::path file;
    double seconds = 0; // length
    double leadIn = 0;  // silence before its first sound
};
// Throws std::runtime_error when the file cannot be read.
ReferenceRecording loadReference(const std::filesystem::path &file, const std::string &code);

// How a recording, asked for at a known moment, was heard in the capture.
struct HeardOnset {
    std::optional<double> latency;    // from the ask to its first sound, seconds; none: not heard
    double firstElementShortfall = 0; // how much shorter than planned its first element was
    std::vector<std::string> faults;  // where the heard keying differs from the plan
    double captureLost = 0;           // seconds the capture missed inside the judged span
};

// Finds the recording's first sound heard after `askedAt` (a sound up to 50 ms before it counts
// too, as a fault to see rather than a later sound) and judges it: the first element always,
// the whole recording when `whole`.
HeardOnset judgeOnset(MonitorRecorder &recorder, Clock::time_point askedAt,
                      const ReferenceRecording &reference, const morse::Timing &timing, bool whole);

} // namespace bench
