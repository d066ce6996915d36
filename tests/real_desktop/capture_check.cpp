// Checks what the audio server played, as captured from its monitor: which
// recordings were heard, in what order, and whether each was whole and clean.
//
//   capture_check CAPTURE.wav [--wpm N] [--farnsworth N] [--tone HZ] [--rise MS]
//                 [--silent-before SECONDS] [--expect "code code ..."] [--last CODE]
//                 [--cut-off-before-last CODE] [--no-overlap] [--server-drops-sound]
//                 [--paplay-capture PAPLAY.wav] [--alert-hz HZ --alert-ms MS]
//
// --cut-off-before-last CODE: the recording of CODE played before the last and was cut off by
// it, before its own end. --server-drops-sound: the audio server drops a few milliseconds by itself
// now and then (see kServerEdgeShift); such gaps are left aside. --paplay-capture: a second capture
// holds paplay playing each expected recording's file at the same time on a sink of its own, and
// what each recording lost, located in it, is counted against paplay's (see judgeAgainstPaplay).
// --alert-hz and --alert-ms: the capture holds the desktop's alert, a tone of HZ lasting MS, heard
// whole at least once, and no sound at the recordings' tone (see heardTheAlertAlone).
#include "keyed_tone_checks.h"
#include "losses_against_paplay.h"
#include "morse/morse_timing.h"
#include "wav_samples.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTolerance = 0.005; // element and gap lengths
constexpr double kMaxDropout = 0.002;

struct Options {
    std::string capture;
    double wpm = 20, farnsworth = 0, toneHz = 700, riseMs = 5;
    double silentBefore = -1;
    std::vector<std::string> expect;
    std::string last;
    bool noOverlap = false;
    std::string cutOffBeforeLast;
    bool serverDropsSound = false;
    std::string paplayCapture;
    double alertHz = 0, alertMs = 0;
};

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

Options parse(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--wpm")
            options.wpm = std::stod(value());
        else if (arg == "--farnsworth")
            options.farnsworth = std::stod(value());
        else if (arg == "--tone")
            options.toneHz = std::stod(value());
        else if (arg == "--rise")
            options.riseMs = std::stod(value());
        else if (arg == "--silent-before")
            options.silentBefore = std::stod(value());
        else if (arg == "--expect")
            options.expect = words(value());
        else if (arg == "--last")
            options.last = value();
        else if (arg == "--no-overlap")
            options.noOverlap = true;
        else if (arg == "--cut-off-before-last")
            options.cutOffBeforeLast = value();
        else if (arg == "--server-drops-sound")
            options.serverDropsSound = true;
        else if (arg == "--paplay-capture") {
            options.paplayCapture = value();
            options.serverDropsSound = true;
        } else if (arg == "--alert-hz")
            options.alertHz = std::stod(value());
        else if (arg == "--alert-ms")
            options.alertMs = std::stod(value());
        else if (options.capture.empty() && arg.rfind("--", 0) != 0)
            options.capture = arg;
        else
            throw std::runtime_error("unknown argument " + arg);
    }
    if (options.capture.empty())
        throw std::runtime_error("no capture file given");
    return options;
}

using Segments = std::vector<toneanalysis::Segment>;

// One capture file and what was heard in it: the recordings, split at the pauses between
// them, and where the server drops sound, the gaps it left in each.
struct Heard {
    std::vector<float> samples;
    int rate = 0;
    Segments segments;
    std::vector<Segments> recordings;
    std::vector<Segments> gapsIn;
};

Heard listen(const std::string &file, const Options &options) {
    Heard heard;
    heard.samples = readWavMono(file, &heard.rate);
    heard.segments = toneanalysis::findToneSegments(heard.samples, heard.rate);
    heard.recordings = splitAtPauses(heard.segments, kBetweenRecordings);
    heard.gapsIn.resize(heard.recordings.size());
    if (options.serverDropsSound) {
        for (std::size_t i = 0; i < heard.recordings.size(); ++i) {
            FoldedDropouts folded = foldDropouts(heard.recordings[i]);
            heard.recordings[i] = std::move(folded.segments);
            heard.gapsIn[i] = std::move(folded.gaps);
        }
    }
    return heard;
}

void describe(const char *what, const Heard &heard, const morse::Timing &timing,
              const Options &options) {
    std::printf("%s %.2f s, %zu recordings heard:", what, double(heard.samples.size()) / heard.rate,
                heard.recordings.size());
    for (const Segments &recording : heard.recordings) {
        const std::string text = toneanalysis::decodeMorse(recording, timing);
        std::printf(" %s@%.2f", text.empty() ? "?" : text.c_str(), recording.front().start);
    }
    std::printf("\n");
    if (!options.paplayCapture.empty())
        return; // judgeAgainstPaplay locates what was lost
    // Where the server's gaps fell, from the start of their recording: what tells a drop of the
    // server's from one at the moment the program starts a sound.
    for (std::size_t i = 0; i < heard.recordings.size(); ++i)
        for (const toneanalysis::Segment &gap : heard.gapsIn[i])
            std::printf("  gap of %.1f ms %.3f s into what was heard at %.2f s\n",
                        (gap.end - gap.start) * 1000, gap.start - heard.recordings[i].front().start,
                        heard.recordings[i].front().start);
}

// A recording heard whole and clean reads as the text, keys it element for
// element and gap for gap, and never drops out (where the server drops sound
// by itself, its gaps are joined over before and counted apart).
bool heardWhole(const std::string &what, const Segments &heard, const std::string &text,
                const Heard &capture, const morse::Timing &timing, const Options &options) {
    const std::string read = toneanalysis::decodeMorse(heard, timing);
    std::string faults = read == text ? "" : "reads '" + read + "', should read '" + text + "'; ";
    // Cycles the server dropped move an edge by as much.
    const double tolerance = options.serverDropsSound ? kTolerance + kServerEdgeShift : kTolerance;
    faults += compareToPlan(heard, morse::keyingPlan(text, timing), tolerance);
    if (!options.serverDropsSound)
        faults += checkNoDropouts(capture.samples, capture.rate, heard, options.riseMs / 1000,
                                  kMaxDropout);
    if (!faults.empty()) {
        std::printf("  %s: %s\n    pieces heard (start from the first, length, in ms):",
                    what.c_str(), faults.c_str());
        for (const toneanalysis::Segment &piece : heard)
            std::printf(" %.0f+%.0f", (piece.start - heard.front().start) * 1000,
                        (piece.end - piece.start) * 1000);
        std::printf("\n");
    }
    return faults.empty();
}

// The recordings of a capture against the expected call signs, in order: as many as expected,
// each heard whole. WHERE names the capture in the message when there are two.
struct InOrder {
    bool countMatches = true;
    bool allWhole = true;
};

InOrder judgeInOrder(const Heard &heard, const std::string &who, const char *where,
                     const morse::Timing &timing, const Options &options) {
    InOrder verdict;
    if (heard.recordings.size() != options.expect.size()) {
        std::printf("  %zu recordings heard%s, %zu expected\n", heard.recordings.size(), where,
                    options.expect.size());
        verdict.countMatches = false;
    }
    const std::size_t n = std::min(heard.recordings.size(), options.expect.size());
    for (std::size_t i = 0; i < n; ++i)
        verdict.allWhole &= heardWhole(who + " " + std::to_string(i + 1), heard.recordings[i],
                                       options.expect[i], heard, timing, options);
    return verdict;
}

// What each of the capture's recordings lost, located (see lossesIn).
std::vector<std::vector<Loss>> recordingLosses(const Heard &heard, const Options &options,
                                               const morse::Timing &timing) {
    std::vector<std::vector<Loss>> losses(heard.recordings.size());
    const std::size_t n = std::min(heard.recordings.size(), options.expect.size());
    for (std::size_t r = 0; r < n; ++r)
        losses[r] = lossesIn(heard.recordings[r], heard.gapsIn[r],
                             morse::keyingPlan(options.expect[r], timing));
    return losses;
}

void describeLosses(const char *whose, const std::vector<std::vector<Loss>> &losses,
                    const Heard &heard) {
    for (std::size_t r = 0; r < losses.size(); ++r)
        for (const Loss &loss : losses[r])
            std::printf("  %s %zu (at %.2f s) %s\n", whose, r + 1,
                        heard.recordings[r].front().start, describeLoss(loss).c_str());
}

// Where the server drops a few milliseconds by itself, now and then and to every client alike
// (PipeWire here does), each recording is judged after joining the pieces of elements that such
// gaps split, its edges given the few cycles of the server's graph a drop may shift them by: it
// must still be heard whole, its first element included. What was lost is then located and
// counted, gaps and edges come late or early alike, for the program and for paplay playing the
// same files at the same moments on a sink of its own (see judgeAgainstPaplay).
bool judgeBesidePaplay(const Heard &program, const Heard &paplay, const morse::Timing &timing,
                       const Options &options) {
    const InOrder byProgram =
        judgeInOrder(program, "recording", " in the capture", timing, options);
    // paplay's copies show what the server does to any client: only the program's must be
    // whole, but paplay's must all be there to count against.
    const InOrder byPaplay =
        judgeInOrder(paplay, "paplay", " in paplay's capture", timing, options);
    const auto programLosses = recordingLosses(program, options, timing);
    const auto paplayLosses = recordingLosses(paplay, options, timing);
    describeLosses("recording", programLosses, program);
    describeLosses("paplay", paplayLosses, paplay);
    const AgainstPaplay verdict = judgeAgainstPaplay(programLosses, paplayLosses);
    std::printf("  sound lost: %d times in the program's recordings, %d in paplay's\n",
                verdict.programLosses, verdict.paplayLosses);
    if (!verdict.faults.empty())
        std::printf("  %s\n", verdict.faults.c_str());
    return byProgram.countMatches && byProgram.allWhole && byPaplay.countMatches &&
           verdict.faults.empty();
}

// What the quiz sounds when it cannot play a recording: the desktop's alert, at its own
// pitch, whole at least once (alerts close together may run into one sound), and nothing at
// the recordings' tone.
bool heardTheAlertAlone(const Heard &capture, const Options &options) {
    Segments sounds = capture.segments;
    if (options.serverDropsSound)
        sounds = foldDropouts(sounds).segments;
    if (sounds.empty()) {
        std::printf("  no alert heard\n");
        return false;
    }
    bool ok = true;
    double longest = 0;
    for (const toneanalysis::Segment &s : sounds) {
        const double alert =
            toneLevel(capture.samples, capture.rate, options.alertHz, s.start, s.end);
        const double call =
            toneLevel(capture.samples, capture.rate, options.toneHz, s.start, s.end);
        if (call > 0.1 * alert) {
            std::printf("  the sound at %.2f s is at the recordings' tone, not the alert's\n",
                        s.start);
            ok = false;
        }
        longest = std::max(longest, s.end - s.start);
    }
    const double tolerance = 0.01 + (options.serverDropsSound ? kServerEdgeShift : 0);
    if (longest < options.alertMs / 1000 - tolerance) {
        std::printf("  the alert is heard for %.0f ms at most, not %.0f ms\n", longest * 1000,
                    options.alertMs);
        ok = false;
    }
    return ok;
}

int run(const Options &options) {
    const morse::Timing timing = morse::timingFor(options.wpm, options.farnsworth);
    const Heard capture = listen(options.capture, options);
    describe("capture", capture, timing, options);
    const auto &segments = capture.segments;
    const auto &heard = capture.recordings;

    bool ok = true;
    if (options.silentBefore >= 0 && !segments.empty() &&
        segments.front().start < options.silentBefore) {
        std::printf("  sound at %.2f s, before anything was pressed\n", segments.front().start);
        ok = false;
    }
    if (!options.paplayCapture.empty()) {
        const Heard paplay = listen(options.paplayCapture, options);
        describe("paplay's capture", paplay, timing, options);
        ok &= judgeBesidePaplay(capture, paplay, timing, options);
    } else if (options.alertHz > 0) {
        ok &= heardTheAlertAlone(capture, options);
    } else if (!options.expect.empty()) {
        const InOrder verdict = judgeInOrder(capture, "recording", "", timing, options);
        ok &= verdict.countMatches && verdict.allWhole;
    }
    if (!options.last.empty()) {
        // The last recording may follow a cut-off fragment closely: judge its own elements.
        const auto plan = morse::keyingPlan(options.last, timing);
        if (heard.empty() || heard.back().size() < plan.size()) {
            std::printf("  the last recording is missing or short\n");
            ok = false;
        } else {
            const Segments last(heard.back().end() - static_cast<long>(plan.size()),
                                heard.back().end());
            ok &= heardWhole("last recording", last, options.last, capture, timing, options);
            // What came before it was heard, and cut off: it ended before the one before could
            // have keyed its last element, however late the click that cut it came.
            if (!options.cutOffBeforeLast.empty()) {
                const auto before = morse::keyingPlan(options.cutOffBeforeLast, timing);
                const double whole = before.back().end - before.front().start;
                double cutAt = segments.front().start;
                for (const toneanalysis::Segment &s : segments)
                    if (s.end <= last.front().start)
                        cutAt = std::max(cutAt, s.end);
                const double lasted = cutAt - segments.front().start;
                const double tolerance =
                    options.serverDropsSound ? kTolerance + kServerEdgeShift : kTolerance;
                if (lasted <= 0) {
                    std::printf("  nothing of %s was heard before the last recording\n",
                                options.cutOffBeforeLast.c_str());
                    ok = false;
                } else if (lasted > whole - tolerance) {
                    std::printf("  %s sounded for %.2f s before the last recording, as long as it "
                                "keys whole: not cut off\n",
                                options.cutOffBeforeLast.c_str(), lasted);
                    ok = false;
                }
            }
        }
    }
    if (options.noOverlap && !segments.empty()) {
        // Two recordings sounding at once add up above a single one's level.
        const auto amplitude =
            toneanalysis::toneAmplitude(capture.samples, capture.rate, options.toneHz);
        std::vector<double> levels;
        for (const auto &segment : segments) {
            const auto middle =
                static_cast<std::size_t>((segment.start + segment.end) / 2 * capture.rate);
            levels.push_back(amplitude.at(std::min(middle, amplitude.size() - 1)));
        }
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        const double typical = levels[levels.size() / 2];
        const double peak = *std::max_element(amplitude.begin(), amplitude.end());
        if (peak > 1.2 * typical) {
            std::printf("  level reaches %.3f against %.3f of one recording: sounds overlap\n",
                        peak, typical);
            ok = false;
        }
    }
    std::printf(ok ? "capture ok\n" : "capture FAILED\n");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    try {
        return run(parse(argc, argv));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "capture_check: %s\n", error.what());
        return 2;
    }
}
