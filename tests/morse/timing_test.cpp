// Measured element and gap lengths against the definitions of the word speed and of
// Farnsworth spacing.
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

// A word speed is defined by the word "paris ": at s WPM it takes 60 / s seconds, word gap
// included. Farnsworth timing sends the characters at the higher speed and stretches the
// gaps, keeping their 3 : 7 proportion, until the word fits; without it the gaps are three
// and seven dots.
double wordSpeed(const Speeds &s) {
    return s.farnsworthWpm > 0 && s.farnsworthWpm < s.wpm ? s.farnsworthWpm : s.wpm;
}

void expectWithinOnePercent(double measured, double expected, const char *what) {
    EXPECT_NEAR(measured, expected, 0.01 * expected) << what;
}

class TimingTest : public testing::TestWithParam<Speeds> {};

TEST_P(TimingTest, ElementsAndGapsMatchTheDefinitions) {
    morse::ToneSettings settings;
    settings.wpm = GetParam().wpm;
    settings.farnsworthWpm = GetParam().farnsworthWpm;
    const double dot = 1.2 / settings.wpm; // PARIS at the character speed

    // e, a and t: a dot, a character gap, dot-gap-dash inside one character, a word gap, a dash.
    const RenderedTone tone = renderThroughWav("ea t", settings);
    const auto seg = toneanalysis::findToneSegments(tone.samples, tone.sampleRate);
    ASSERT_EQ(seg.size(), 4u);
    const double charGap = seg[1].start - seg[0].end;
    const double wordGap = seg[3].start - seg[2].end;

    expectWithinOnePercent(seg[0].start, settings.leadMs / 1000, "lead silence");
    expectWithinOnePercent(seg[0].end - seg[0].start, dot, "dot of e");
    expectWithinOnePercent(seg[1].end - seg[1].start, dot, "dot of a");
    expectWithinOnePercent(seg[2].start - seg[1].end, dot, "gap inside a");
    expectWithinOnePercent(seg[2].end - seg[2].start, 3 * dot, "dash of a");
    expectWithinOnePercent(seg[3].end - seg[3].start, 3 * dot, "dash of t");
    expectWithinOnePercent(wordGap, charGap * 7 / 3, "word gap against character gap");
    if (wordSpeed(GetParam()) == settings.wpm)
        expectWithinOnePercent(charGap, 3 * dot, "character gap");
    expectWithinOnePercent(tone.seconds() - seg[3].end, settings.tailMs / 1000, "tail silence");

    // From one "paris" to the next: 14 elements, then the second word starts.
    const RenderedTone paris = renderThroughWav("paris paris", settings);
    const auto words = toneanalysis::findToneSegments(paris.samples, paris.sampleRate);
    ASSERT_EQ(words.size(), 28u);
    expectWithinOnePercent(words[14].start - words[0].start, 60 / wordSpeed(GetParam()),
                           "one paris at the word speed");
}

INSTANTIATE_TEST_SUITE_P(Speeds, TimingTest,
                         testing::Values(Speeds{5, 0}, Speeds{12, 0}, Speeds{20, 0}, Speeds{25, 0},
                                         Speeds{40, 0}, Speeds{60, 0}, Speeds{20, 10},
                                         Speeds{25, 15}, Speeds{40, 18}, Speeds{18, 5},
                                         Speeds{30, 30}));

} // namespace
