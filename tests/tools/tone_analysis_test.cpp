// The measuring tools the tests rely on, on signals whose answer is known.
#include "tone_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace {

// One bad element is enough to refuse the whole input. The limits are probed at 0.2 dot, 0.012 s,
// and at 6 dots, 0.36 s, which is twice a dash.
TEST(DecodeMorse, RefusesWhatIsNotMorse) {
    using toneanalysis::Segment;
    const double dot = 0.06;
    const struct {
        const char *why;
        std::vector<Segment> segments;
    } cases[] = {
        {"nothing", {}},
        {"too short an element", {{0, 0.2 * dot}}},
        {"too long an element", {{0, 6 * dot}}},
        {"overlapping elements", {{0, dot}, {0.9 * dot, 2 * dot}}},
        {"no such character",
         {{0, dot},
          {2 * dot, 3 * dot},
          {4 * dot, 5 * dot},
          {6 * dot, 7 * dot},
          {8 * dot, 9 * dot},
          {10 * dot, 11 * dot},
          {12 * dot, 13 * dot}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toneanalysis::decodeMorse(c.segments, dot), "") << c.why;
    }
    // A dot length of 0 leaves nothing to measure the element against.
    EXPECT_EQ(toneanalysis::decodeMorse({{0, dot}}, 0.0), "") << "no dot length";
}

// Gaps of one, three and seven dots must separate elements, characters and words in turn.
TEST(DecodeMorse, ReadsGapsAgainstTheDotLength) {
    using toneanalysis::Segment;
    const double dot = 0.05;
    // a, gap of 3, e, gap of 7, t
    const std::vector<Segment> segments{
        {0, dot}, {2 * dot, 5 * dot}, {8 * dot, 9 * dot}, {16 * dot, 19 * dot}};
    EXPECT_EQ(toneanalysis::decodeMorse(segments, dot), "ae t");
}

// Covers no samples at all, one second of zeros, and a signal with an unusable rate.
TEST(FindToneSegments, SilenceHasNone) {
    EXPECT_TRUE(toneanalysis::findToneSegments({}, 22050).empty());
    EXPECT_TRUE(toneanalysis::findToneSegments(std::vector<float>(22050, 0.0f), 22050).empty());
    EXPECT_TRUE(toneanalysis::findToneSegments(std::vector<float>(100, 0.5f), 0).empty());
}

// A steady sine of the given amplitude and phase.
std::vector<float> steadyTone(double amplitude, double hz, double phase, int rate, double seconds) {
    // 0.2 s at 22050 samples per second makes 4410 samples.
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t n = 0; n < samples.size(); ++n) {
        samples[n] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / rate + phase));
    }
    return samples;
}

// The fit window, 0.05 to 0.15 s, lies inside the 0.2 s tone, and sample 2000, at about 0.09 s,
// lies inside the window. The level must not depend on the phase, while at() must reproduce the
// sample itself and so has to get the phase right too.
TEST(ToneLevel, MeasuresASteadyToneOfAnyPhase) {
    const int rate = 22050;
    for (const double phase : {0.0, 1.0, 2.5}) {
        const auto tone = steadyTone(0.25, 700, phase, rate, 0.2);
        const auto fit = toneanalysis::fitTone(tone, rate, 700, 0.05, 0.15);
        EXPECT_NEAR(fit.level(), 0.25, 1e-6) << phase;
        // Radians per sample, because at() is given a sample number and not a time.
        const double omega = 2 * std::numbers::pi * 700 / rate;
        EXPECT_NEAR(fit.at(2000, omega), tone[2000], 1e-6) << phase;
        const auto amplitude = toneanalysis::toneAmplitude(tone, rate, 700);
        // The amplitude is indexed by sample, like the tone it was measured on.
        EXPECT_NEAR(amplitude[2000], 0.25, 1e-6) << phase;
    }
    // Nothing to fit.
    EXPECT_EQ(toneanalysis::fitTone({}, rate, 700, 0, 1).level(), 0);
    // The window ends before it starts, and starts past the end of the 100 samples.
    EXPECT_EQ(toneanalysis::fitTone(std::vector<float>(100, 0.5f), rate, 700, 0.2, 0.1).level(), 0);
    // 20000 Hz is above half the sample rate, 11025 Hz, so it cannot be measured, and the
    // amplitude must be exactly 0.
    EXPECT_EQ(toneanalysis::toneAmplitude(std::vector<float>(100, 0.5f), rate, 20000).at(50), 0);
}

} // namespace
