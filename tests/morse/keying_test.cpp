// The keyed tone's shape: clean edges of the set rise time, no clicks, the set level.
#include "morse/morse_audio.h"
#include "morse/morse_timing.h"
#include "tone_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr double kFullScale = 32767;

struct Shape {
    double riseMs;
    double toneHz;
    double volumeDb;
};

std::ostream &operator<<(std::ostream &out, const Shape &s) {
    return out << "rise " << s.riseMs << " ms, " << s.toneHz << " Hz, " << s.volumeDb << " dBFS";
}

class KeyingTest : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        settings.riseMs = GetParam().riseMs;
        settings.toneHz = GetParam().toneHz;
        settings.volumeDb = GetParam().volumeDb;
        samples = morse::renderText("q3xe", settings);
        ASSERT_FALSE(samples.empty());
    }
    double amplitude() const { return kFullScale * std::pow(10.0, settings.volumeDb / 20); }

    morse::ToneSettings settings;
    std::vector<std::int16_t> samples;
};

TEST_P(KeyingTest, StartsAndEndsSilentWithoutClipping) {
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const double peak = std::max(-double(*low), double(*high));
    EXPECT_LT(peak, kFullScale);
    // Within 0.05 dB of the set level.
    EXPECT_NEAR(20 * std::log10(peak / kFullScale), settings.volumeDb, 0.05);
}

TEST_P(KeyingTest, NoStepLargerThanTheSineMakes) {
    // A sine of amplitude A moves at most 2 A sin(w / 2) between samples; one more step for
    // rounding to whole numbers.
    const double omega = 2 * std::numbers::pi * settings.toneHz / settings.sampleRate;
    const double limit = 2 * amplitude() * std::sin(omega / 2) + 1;
    int largest = 0;
    for (std::size_t n = 1; n < samples.size(); ++n) {
        largest = std::max(largest, std::abs(samples[n] - samples[n - 1]));
    }
    EXPECT_LE(largest, limit);
}

TEST_P(KeyingTest, EdgesRiseAndFallInTheSetTime) {
    std::vector<float> scaled(samples.begin(), samples.end());
    for (float &s : scaled) {
        s /= 32768.0f;
    }
    const auto envelope =
        toneanalysis::keyingEnvelope(scaled, settings.sampleRate, settings.toneHz);
    const double full = amplitude() / 32768;
    const auto low = toneanalysis::intervalsAbove(envelope, settings.sampleRate, 0.1 * full);
    const auto high = toneanalysis::intervalsAbove(envelope, settings.sampleRate, 0.9 * full);
    // q3xe keys 4 + 5 + 4 + 1 elements.
    ASSERT_EQ(low.size(), 14u);
    ASSERT_EQ(high.size(), low.size());
    // A raised-cosine edge of length r takes (acos(-0.8) - acos(0.8)) / pi * r from 10 % to 90 %.
    const double tenToNinety =
        (std::acos(-0.8) - std::acos(0.8)) / std::numbers::pi * settings.riseMs / 1000;
    for (std::size_t i = 0; i < low.size(); ++i) {
        EXPECT_NEAR(high[i].start - low[i].start, tenToNinety, 0.01 * tenToNinety) << "rise " << i;
        EXPECT_NEAR(low[i].end - high[i].end, tenToNinety, 0.01 * tenToNinety) << "fall " << i;
    }
}

// With no rise time the key is hard: each element is the whole tone from its nominal start,
// at zero phase, to its nominal end, and everything else is exact silence. Rates where a
// sample falls on an edge, and where none does.
TEST(HardKeying, EachElementIsTheWholeToneBetweenItsEdgesAndSilenceAround) {
    struct Case {
        int rate;
        double toneHz;
        double wpm;
    };
    for (const Case c : {Case{22050, 700, 20}, Case{8000, 1000, 20}, Case{44100, 600, 37},
                         Case{48000, 3000, 60}}) {
        SCOPED_TRACE(testing::Message()
                     << c.rate << " Hz, tone " << c.toneHz << " Hz, " << c.wpm << " WPM");
        morse::ToneSettings settings;
        settings.riseMs = 0;
        settings.sampleRate = c.rate;
        settings.toneHz = c.toneHz;
        settings.wpm = c.wpm;
        const std::vector<std::int16_t> samples = morse::renderText("q3xe", settings);
        const double amplitude = kFullScale * std::pow(10.0, settings.volumeDb / 20);
        const double lead = settings.leadMs / 1000;
        std::vector<double> expected(samples.size(), 0.0);
        std::size_t keyed = 0;
        for (const morse::KeyDown &e : morse::keyingPlan("q3xe", morse::timingFor(settings))) {
            const double start = e.start + lead, end = e.end + lead;
            for (std::size_t n = 0; n < samples.size(); ++n) {
                const double t = static_cast<double>(n) / c.rate;
                if (t >= start && t < end) {
                    expected[n] =
                        amplitude * std::sin(2 * std::numbers::pi * c.toneHz * (t - start));
                    ++keyed;
                }
            }
        }
        ASSERT_EQ(samples.front(), 0);
        ASSERT_EQ(samples.back(), 0);
        std::size_t wrong = 0;
        for (std::size_t n = 0; n < samples.size(); ++n)
            if (std::abs(samples[n] - expected[n]) > 1 && ++wrong <= 5)
                ADD_FAILURE() << "sample " << n << " (" << static_cast<double>(n) / c.rate
                              << " s) is " << samples[n] << ", not " << expected[n];
        EXPECT_EQ(wrong, 0u) << "of " << keyed << " keyed samples and " << samples.size() - keyed
                             << " silent ones";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, KeyingTest,
                         testing::Values(Shape{5, 700, -3}, Shape{2, 700, -3}, Shape{10, 700, -3},
                                         Shape{5, 400, -6}, Shape{5, 1000, -20},
                                         Shape{3, 3000, -1}));

} // namespace
