/*
 * Works out when a recording was heard in a capture already made, and checks its keying.
 * loadReference() finds where sound begins in the file; judgeOnset() finds the first sound in the
 * capture and takes that lead-in off to place the recording's start. The latency, the stretch
 * analysed and the lost time are all counted from that start. Differences are gathered as text in
 * faults, not thrown.
 */
#include "heard_onset.h"

#include "keyed_tone_checks.h"
#include "tone_analysis.h"
#include "wav_samples.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

using namespace std::chrono_literals;

// Element and gap lengths, as the end-to-end check judges them.
constexpr double kTolerance = 0.005;
// Longer than any gap inside one recording.
constexpr double kBetweenRecordings = 0.4;
constexpr auto kEarliest = 50ms;
constexpr auto kLatest = 2s;

Clock::duration seconds(double value) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

} // namespace

ReferenceRecording loadReference(const std::filesystem::path &file, const std::string &code) {
    int rate = 0;
    const std::vector<float> samples = readWavMono(file, &rate);
    std::size_t first = 0;
    // The recorder's own threshold is used, so that file and capture agree on what counts as the
    // first sound.
    while (first < samples.size() && std::abs(samples[first]) < MonitorRecorder::kSilence)
        ++first;
    if (first == samples.size())
        throw std::runtime_error(file.string() + " is silent");
    return {code, file, double(samples.size()) / rate, double(first) / rate};
}

HeardOnset judgeOnset(MonitorRecorder &recorder, Clock::time_point askedAt,
                      const ReferenceRecording &reference, const morse::Timing &timing,
                      bool whole) {
    HeardOnset heard;
    // Everything is in the capture by now: this only looks, it does not wait.
    const auto onset = recorder.waitForSound(askedAt - kEarliest, askedAt - kEarliest);
    if (!onset || *onset > askedAt + kLatest) {
        heard.faults.push_back("not heard");
        return heard;
    }
    // A sound heard 130 ms after the ask, from a file with 100 ms of lead-in, puts the start, and
    // so the latency, at 30 ms.
    const Clock::time_point begin = *onset - seconds(reference.leadIn);
    heard.latency = std::chrono::duration<double>(begin - askedAt).count();
    if (*onset < askedAt)
        heard.faults.push_back("sound before it was asked for");

    const auto plan = morse::keyingPlan(reference.code, timing);
    const double span = whole ? reference.seconds : reference.leadIn + plan.front().end;
    // The margins, 10 ms before and 50 ms after, keep the outer tones' edges inside the stretch
    // when the placing is slightly off.
    const std::vector<float> samples =
        recorder.heardBetween(begin - 10ms, begin + seconds(span + 0.05));
    const auto segments = toneanalysis::findToneSegments(samples, MonitorRecorder::kRate);
    if (segments.empty()) {
        heard.faults.push_back("no tone found");
        return heard;
    }
    const double planned = plan.front().end - plan.front().start;
    // Positive when the element was heard short: 60 ms planned and 48 ms heard gives 0.012, over
    // the 0.005 tolerance.
    heard.firstElementShortfall = planned - (segments.front().end - segments.front().start);
    if (heard.firstElementShortfall > kTolerance)
        heard.faults.push_back("first element clipped");
    if (whole) {
        // Each test needs the one before it to pass: only a single piece is decoded, and only the
        // right text is compared with the plan element by element.
        const auto recordings = splitAtPauses(segments, kBetweenRecordings);
        if (recordings.size() != 1)
            heard.faults.push_back("heard as " + std::to_string(recordings.size()) + " pieces");
        else if (toneanalysis::decodeMorse(recordings.front(), timing) != reference.code)
            heard.faults.push_back("does not read as " + reference.code);
        else if (std::string fault = compareToPlan(recordings.front(), plan, kTolerance);
                 !fault.empty())
            heard.faults.push_back(std::move(fault));
    }
    // Where the capture itself lost a cycle, what was played cannot be judged; say so.
    heard.captureLost = recorder.lostBetween(begin, begin + seconds(span));
    if (heard.captureLost > 0)
        for (std::string &fault : heard.faults)
            fault += " (not judged: the capture lost " +
                     std::to_string(int(std::lround(heard.captureLost * 1000))) + " ms inside)";
    return heard;
}

} // namespace bench
