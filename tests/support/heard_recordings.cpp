/*
 * Groups the tone segments of a capture into recordings by the silences between them, then checks
 * a recording against the keying planned for its text. The check compares the decoded text first,
 * then the number of elements, then each element's length and the gap before it. Only differences
 * between times are compared, so it does not matter where in the capture a recording begins.
 */
#include "heard_recordings.h"

#include <cmath>
#include <cstdio>

namespace toneanalysis {

std::vector<HeardRecording> splitRecordings(const std::vector<Segment> &segments,
                                            const morseaudio::Timing &timing,
                                            double silenceSeconds) {
    std::vector<HeardRecording> recordings;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // The first segment opens a recording, so back() below has one to add to. With a limit of
        // 0.4 s, a segment ending at 1.0 s and the next starting at 1.5 s fall into different
        // recordings.
        if (i == 0 || segments[i].start - segments[i - 1].end > silenceSeconds)
            recordings.emplace_back();
        recordings.back().segments.push_back(segments[i]);
    }
    for (HeardRecording &recording : recordings)
        recording.text = decodeMorse(recording.segments, timing);
    return recordings;
}

namespace {
std::string describe(const char *what, std::size_t index, double heard, double planned) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %zu lasts %.1f ms, should be %.1f ms", what, index,
                  heard * 1000, planned * 1000);
    return line;
}
} // namespace

std::vector<std::string> keyingFaults(const HeardRecording &heard, const std::string &expectedText,
                                      const morseaudio::Timing &timing, double toleranceSeconds) {
    std::vector<std::string> faults;
    if (heard.text != expectedText)
        faults.push_back("reads '" + heard.text + "', should read '" + expectedText + "'");
    const std::vector<morseaudio::KeyDown> plan = morseaudio::keyingPlan(expectedText, timing);
    if (plan.size() != heard.segments.size()) {
        faults.push_back(std::to_string(heard.segments.size()) + " elements heard, " +
                         std::to_string(plan.size()) + " keyed");
        // With unequal counts, index i would no longer pair the same elements and could run past
        // the shorter list.
        return faults;
    }
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const double length = heard.segments[i].end - heard.segments[i].start;
        const double planned = plan[i].end - plan[i].start;
        if (std::abs(length - planned) > toleranceSeconds)
            faults.push_back(describe("element", i, length, planned));
        // The first element has no predecessor, so there is no gap to measure.
        if (i == 0)
            continue;
        const double gap = heard.segments[i].start - heard.segments[i - 1].end;
        const double plannedGap = plan[i].start - plan[i - 1].end;
        if (std::abs(gap - plannedGap) > toleranceSeconds)
            faults.push_back(describe("gap before element", i, gap, plannedGap));
    }
    return faults;
}

} // namespace toneanalysis
