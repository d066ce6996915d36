// Measured element and gap lengths against PARIS and the ARRL Farnsworth formula.
#include "rendered_tone.h"
#include "tone_analysis.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Speeds {
    double wpm;
    double farnsworthWpm;
};

std::ostream &operator<<(std::ostream &out, const Speeds &s) {
    return out << s.wpm << " WPM, Farnsworth " << s.farnsworthWpm;
}

// The lengths written out from the formulas, independently of the renderer's own arithmetic.
struct Expected {
    // All three are in seconds.
    double dot;
    double charGap;
    double wordGap;
};

Expected expectedFor(const Speeds &s) {
    // The word PARIS with its word gap is 50 dots long, so a dot is 60 / (50 * wpm) seconds: 0.06
    // s at 20 WPM.
    const double dot = 1.2 / s.wpm;
    // A Farnsworth speed of 0 means none, and would divide by zero below. Equal speeds would give
    // the same 3 and 7 dots by the formula.
    if (s.farnsworthWpm == 0 || s.farnsworthWpm == s.wpm) {
        return {dot, 3 * dot, 7 * dot};
    }
    const double c = s.wpm;
    const double sp = s.farnsworthWpm;
    // The time per word left for gaps, shared over the 19 units of spacing in PARIS: four
    // character gaps of 3 and a word gap of 7. At 20 WPM with Farnsworth 10 it is (1200 - 372) /
    // 200 = 4.14 s, so the gaps are about 0.65 s and 1.53 s instead of 0.18 s and 0.42 s.
    const double extraPerWord = (60 * c - 37.2 * sp) / (sp * c);
    return {dot, 3 * extraPerWord / 19, 7 * extraPerWord / 19};
}

void expectWithinOnePercent(double measured, double expected, const char *what) {
    // The tolerance scales with the expected length: 0.2 ms for the 20 ms dot at 60 WPM.
    EXPECT_NEAR(measured, expected, 0.01 * expected) << what;
}

class TimingTest : public testing::TestWithParam<Speeds> {};

TEST_P(TimingTest, ElementsAndGapsMatchTheFormulas) {
    morseaudio::ToneSettings settings;
    settings.wpm = GetParam().wpm;
    settings.farnsworthWpm = GetParam().farnsworthWpm;
    const Expected want = expectedFor(GetParam());

    // e, a and t: a dot, a character gap, dot-gap-dash inside one character, a word gap, a dash.
    const RenderedTone tone = renderThroughWav("ea t", settings);
    const auto seg = toneanalysis::findToneSegments(tone.samples, tone.sampleRate);
    // Stops the test here, since the checks below index all four segments.
    ASSERT_EQ(seg.size(), 4u);

    expectWithinOnePercent(seg[0].start, settings.leadMs / 1000, "lead silence");
    expectWithinOnePercent(seg[0].end - seg[0].start, want.dot, "dot of e");
    expectWithinOnePercent(seg[1].start - seg[0].end, want.charGap, "character gap");
    expectWithinOnePercent(seg[1].end - seg[1].start, want.dot, "dot of a");
    // Stays one dot at any Farnsworth speed, which stretches only the gaps between characters and
    // words.
    expectWithinOnePercent(seg[2].start - seg[1].end, want.dot, "gap inside a");
    expectWithinOnePercent(seg[2].end - seg[2].start, 3 * want.dot, "dash of a");
    expectWithinOnePercent(seg[3].start - seg[2].end, want.wordGap, "word gap");
    expectWithinOnePercent(seg[3].end - seg[3].start, 3 * want.dot, "dash of t");
    expectWithinOnePercent(tone.seconds() - seg[3].end, settings.tailMs / 1000, "tail silence");
}

// The last pair, 30 and 30, covers equal speeds, where the spacing must stay standard.
INSTANTIATE_TEST_SUITE_P(Speeds, TimingTest,
                         testing::Values(Speeds{5, 0}, Speeds{12, 0}, Speeds{20, 0}, Speeds{25, 0},
                                         Speeds{40, 0}, Speeds{60, 0}, Speeds{20, 10},
                                         Speeds{25, 15}, Speeds{40, 18}, Speeds{18, 5},
                                         Speeds{30, 30}));

} // namespace
