// The end-to-end tests' judge, capture_check, run on captures with known faults.
#include "keyed_tone_checks.h"
#include "morse/wav_writer.h"
#include "synthetic_capture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using synthetic::Capture;

namespace {

struct Verdict {
    int status = -1;
    std::string output;
};

// paplay's capture, when given, goes in as --paplay-capture.
Verdict judge(const Capture &capture, const std::string &options, const Capture *paplay = nullptr) {
    const TempDir dir;
    const auto file = dir / "capture.wav";
    morse::writeWav(file, capture.pcm(), synthetic::kRate);
    std::string command =
        std::string(CAPTURE_CHECK) + " '" + file.string() + "' " + options + " 2>&1";
    if (paplay) {
        const auto paplayFile = dir / "paplay.wav";
        morse::writeWav(paplayFile, paplay->pcm(), synthetic::kRate);
        command += " --paplay-capture '" + paplayFile.string() + "'";
    }
    Verdict verdict;
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return verdict;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), out)) > 0;)
        verdict.output.append(buffer.data(), n);
    const int status = pclose(out);
    verdict.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return verdict;
}

// Two call signs as the quiz plays them, a second and a half apart.
constexpr double kFirst = 1.0;
constexpr double kSecond = 2.5;

Capture twoSigns() {
    Capture capture(0);
    capture.key("ab", kFirst).key("k7", kSecond);
    return capture;
}

// The middle of one of the text's elements, in seconds.
double middleOf(const char *text, double at, std::size_t element) {
    const auto e = synthetic::elementsOf(text, at).at(element);
    return (e.start + e.end) / 2;
}

} // namespace

TEST(CaptureCheck, FailsEachFaultItIsThereToCatch) {
    struct Case {
        const char *fault;
        std::function<Capture()> capture;
        const char *options;
        int status;
        const char *said;
    };
    const auto element = [](const char *text, double at, std::size_t i) {
        return synthetic::elementsOf(text, at).at(i);
    };
    const Case cases[] = {
        {"none", twoSigns, "--expect 'ab k7' --silent-before 0.5 --no-overlap", 0, "capture ok"},
        {"a 5 ms hole in a dash, which splits it",
         [&] {
             const double m = middleOf("ab", kFirst, 1);
             return twoSigns().hole(m, m + 0.005);
         },
         "--expect 'ab k7'", 1, "heard 7 elements, sent 6"},
        {"an element 10 ms short",
         [&] {
             const auto e = element("k7", kSecond, 2);
             return twoSigns().hole(e.end - 0.010, e.end + 0.005);
         },
         "--expect 'ab k7'", 1, "element 2 lasts"},
        {"the first element starting 10 ms late",
         [&] {
             const auto e = element("ab", kFirst, 0);
             return twoSigns().hole(e.start - 0.005, e.start + 0.010);
         },
         "--expect 'ab k7'", 1, "element 0 lasts"},
        {"a call sign missing", [] { return Capture(0).key("ab", kFirst); }, "--expect 'ab k7'", 1,
         "1 recordings heard, 2 expected"},
        {"another call sign", [] { return Capture(0).key("ab", kFirst).key("k8", kSecond); },
         "--expect 'ab k7'", 1, "reads 'k8'"},
        {"sound before the press", twoSigns, "--silent-before 1.5", 1,
         "before anything was pressed"},
        {"a dot sounding inside a dash, a quarter period out of phase",
         [] { return twoSigns().key("e", kSecond + 0.06 + 0.25 / 700); }, "--no-overlap", 1,
         "sounds overlap"},
        {"the sign before the last cut off at the second click",
         [] {
             Capture capture(0);
             capture.key("ab", kFirst).hole(kFirst + 0.2, kFirst + 3);
             return capture.key("k7", kFirst + 0.3);
         },
         "--last k7 --cut-off-before-last ab", 0, "capture ok"},
        {"the sign before the last cut off in its last element, by a slow click",
         [&] {
             Capture capture(0);
             const double last = element("ab", kFirst, 5).start;
             capture.key("ab", kFirst).hole(last + 0.03, kFirst + 3);
             return capture.key("k7", last + 0.05);
         },
         "--last k7 --cut-off-before-last ab", 0, "capture ok"},
        {"the sign before the last never heard", [] { return Capture(0).key("k7", kSecond); },
         "--last k7 --cut-off-before-last ab", 1, "nothing of ab was heard"},
        {"the sign before the last played on", twoSigns, "--last k7 --cut-off-before-last ab", 1,
         "not cut off"},
        {"the sign before the last played whole, the last right after it",
         [&] { return Capture(0).key("ab", kFirst).key("k7", element("ab", kFirst, 5).end); },
         "--last k7 --cut-off-before-last ab", 1, "not cut off"},
    };
    for (const Case &c : cases) {
        const Verdict verdict = judge(c.capture(), c.options);
        EXPECT_EQ(verdict.status, c.status) << c.fault << ":\n" << verdict.output;
        EXPECT_NE(verdict.output.find(c.said), std::string::npos) << c.fault << ":\n"
                                                                  << verdict.output;
    }
}

// The alert the quiz sounds for a recording it cannot play: a dash at the alert's pitch stands
// for it, 180 ms long at the captures' speed.
TEST(CaptureCheck, HearsTheAlertAloneAndWhole) {
    const char *options = "--alert-hz 1500 --alert-ms 180";
    const auto alert = [] { return Capture(0).key("t", kFirst, 1500); };
    const toneanalysis::Segment dash = synthetic::elementsOf("t", kFirst).front();
    const struct {
        const char *fault;
        Capture capture;
        int status;
        const char *said;
    } cases[] = {
        {"none", alert(), 0, "capture ok"},
        {"two alerts run together", alert().key("t", kFirst + 0.1, 1500), 0, "capture ok"},
        {"silence", Capture(3), 1, "no alert heard"},
        {"a call sign instead", Capture(0).key("ab", kFirst), 1, "at the recordings' tone"},
        {"a call sign after the alert", alert().key("ab", kSecond), 1, "at the recordings' tone"},
        {"the alert cut short", alert().hole(dash.end - 0.05, dash.end + 0.01), 1,
         "the alert is heard for"},
    };
    for (const auto &c : cases) {
        const Verdict verdict = judge(c.capture, options);
        EXPECT_EQ(verdict.status, c.status) << c.fault << ":\n" << verdict.output;
        EXPECT_NE(verdict.output.find(c.said), std::string::npos) << c.fault << ":\n"
                                                                  << verdict.output;
    }
}

// Against paplay, the server's own losses count for nothing, but the program's own do: ten call
// signs, and paplay's copies of them captured from a sink of their own at the same moments. A
// copy of paplay's that the server cut apart fails nothing; the program's recording cut the same
// way does, and so does sound the program loses at the same place in each recording, the start
// above all, though each loss alone is one the server could leave.
TEST(CaptureCheck, CountsTheProgramsLossesAgainstPaplays) {
    struct Case {
        const char *fault;
        int programGaps, paplayGaps;
        int programCuts, paplayCuts;
        int programSigns, paplaySigns;
        double programStartCut; // seconds cut from each of the program's first elements
        int programSamePlace;   // recordings of the program's with a gap at one place
        int status;
        const char *said;
    };
    const Case cases[] = {
        {"the server's gaps, two on each side", 2, 2, 0, 0, 10, 10, 0, 0, 0,
         "2 times in the program's recordings, 2 in"},
        {"a gap in every one of the program's recordings", 10, 0, 0, 0, 10, 10, 0, 0, 1,
         "lose more than the server takes"},
        {"paplay's copy cut in two", 0, 0, 0, 1, 10, 10, 0, 0, 0, "paplay 1: reads"},
        {"the program's recording cut in two", 0, 0, 1, 0, 10, 10, 0, 0, 1, "recording 1: reads"},
        {"a recording of the program's missing", 0, 0, 0, 0, 9, 10, 0, 0, 1,
         "9 recordings heard in the capture, 10 expected"},
        {"one of paplay's copies missing", 0, 0, 0, 0, 10, 9, 0, 0, 1,
         "9 recordings heard in paplay's capture, 10 expected"},
        {"20 ms cut from the start of each of the program's recordings", 0, 0, 0, 0, 10, 10, 0.020,
         0, 1, "10 of the program's recordings lose sound at the same place, 0.000 s"},
        {"a gap at one place in three of the program's recordings", 0, 0, 0, 0, 10, 10, 0, 3, 1,
         "3 of the program's recordings lose sound at the same place"},
    };
    const char *text = "ab";
    const double every = 1.5;
    const double cut = 0.03; // longer than a server's gap, so never joined over
    const auto played = [&](int signs, int gaps, int cuts, double startCut, int samePlace) {
        Capture capture(0);
        for (int i = 0; i < signs; ++i) {
            const double at = 0.5 + i * every;
            capture.key(text, at);
            const auto elements = synthetic::elementsOf(text, at);
            const double m = middleOf(text, at, 1);
            // The server's gaps fall anywhere: a dash's middle, give or take some.
            const double anywhere = m + 0.01 * (i - 5);
            if (i < gaps)
                capture.hole(anywhere, anywhere + kServerCycle);
            if (i < cuts)
                capture.hole(m - 2 * cut, m - cut);
            if (startCut > 0)
                capture.hole(elements[0].start - 0.01, elements[0].start + startCut);
            if (i < samePlace) {
                const double place = middleOf(text, at, 2);
                capture.hole(place, place + 0.01);
            }
        }
        return capture;
    };
    for (const Case &c : cases) {
        const Capture program = played(c.programSigns, c.programGaps, c.programCuts,
                                       c.programStartCut, c.programSamePlace);
        const Capture paplay = played(c.paplaySigns, c.paplayGaps, c.paplayCuts, 0, 0);
        std::string expect;
        for (int i = 0; i < 10; ++i)
            expect += std::string(i ? " " : "") + text;
        const Verdict verdict = judge(program, "--expect '" + expect + "'", &paplay);
        EXPECT_EQ(verdict.status, c.status) << c.fault << ":\n" << verdict.output;
        EXPECT_NE(verdict.output.find(c.said), std::string::npos) << c.fault << ":\n"
                                                                  << verdict.output;
    }
}

// What the end-to-end tests wait on between presses: a call sign heard through, its last
// element and the silence after it, counted from a second of the capture on. Saying yes too
// soon would let the next press cut off a recording the checker then finds short.
TEST(HeardThrough, SaysYesOnlyOnceTheLastElementAndTheSilenceAfterItAreHeard) {
    const double end = synthetic::elementsOf("ab", kFirst).back().end;
    const struct {
        const char *heard;
        Capture capture;
        double from;
        const char *what;
        int status;
    } cases[] = {
        {"the call sign and the silence after it", Capture(end + 0.5).key("ab", kFirst), 0, "ab",
         0},
        {"the call sign, too little silence yet", Capture(end + 0.2).key("ab", kFirst), 0, "ab", 1},
        {"all but its last element", Capture(end + 0.5).key("ab", kFirst).hole(end - 0.07, end), 0,
         "ab", 1},
        {"the call sign, but before the point waited from", Capture(end + 0.5).key("ab", kFirst),
         kFirst + 0.5, "ab", 1},
        {"the first element begun", Capture(kFirst + 0.5).key("ab", kFirst), 0, "--begun", 0},
        {"silence", Capture(3), 0, "--begun", 1},
    };
    for (const auto &c : cases) {
        const TempDir dir;
        const auto file = dir / "capture.wav";
        morse::writeWav(file, c.capture.pcm(), synthetic::kRate);
        const std::string command = std::string(HEARD_THROUGH) + " '" + file.string() + "' " +
                                    std::to_string(c.from) + " " + c.what + " >/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.heard;
    }
}
