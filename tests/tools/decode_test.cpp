// Recordings read back from their files decode to what was rendered.
#include "quiz/sign_table.h"
#include "rendered_tone.h"
#include "run_tool.h"
#include "temp_dir.h"
#include "tone_analysis.h"
#include "wav_samples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `wpm` must be the speed the file was sent at. Only its dot length is passed on, so the gaps are
// judged by standard spacing.
std::string decodeFile(const std::filesystem::path &file, double wpm) {
    int rate = 0;
    const auto samples = readWavMono(file, &rate);
    return toneanalysis::decodeMorse(toneanalysis::findToneSegments(samples, rate),
                                     morse::dotSeconds(wpm));
}

TEST(CallSignRecordings, EveryCallSignDecodesToItsCode) {
    const TempDir dir;
    const ToolRun run = runMorseWav({"--call-signs", dir.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    // One file per sign and nothing else: a leftover file, or two signs sharing a file name, would
    // break the count.
    ASSERT_EQ(dir.entries().size(), quiz::kSigns.size());
    for (const quiz::Sign &sign : quiz::kSigns) {
        // No --wpm was given above, so 20 has to be the speed the tool uses by default.
        EXPECT_EQ(decodeFile(dir.path() / sign.soundFile, 20), sign.code) << sign.soundFile;
    }
}

TEST(TextRecording, WrittenByTheProgramDecodes) {
    const TempDir dir;
    const auto file = dir.path() / "cq.wav";
    // Covers both ways to give an option, as two arguments and with "=". The three words must come
    // back joined by single spaces and in lower case.
    const ToolRun run =
        runMorseWav({"--wpm", "25", "--tone=600", file.string(), "CQ", "de", "Q3XE"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(decodeFile(file, 25), "cq de q3xe");
}

struct DecodeCase {
    const char *text;
    const char *decoded;
    double wpm;
    double farnsworthWpm;
};

// GoogleTest prints the parameter of a failing case through this.
std::ostream &operator<<(std::ostream &out, const DecodeCase &c) {
    return out << '"' << c.text << "\" at " << c.wpm << " WPM, Farnsworth " << c.farnsworthWpm;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesToTheText) {
    morse::ToneSettings settings;
    settings.wpm = GetParam().wpm;
    settings.farnsworthWpm = GetParam().farnsworthWpm;
    const RenderedTone tone = renderThroughWav(GetParam().text, settings);
    const auto segments = toneanalysis::findToneSegments(tone.samples, tone.sampleRate);
    // The full timing is needed because Farnsworth spacing stretches the gaps. At 12 WPM with
    // Farnsworth 8 a character gap lasts about 0.69 s, nearly the 0.7 s of a standard word gap at
    // 12 WPM, so a bare dot length would mislead.
    EXPECT_EQ(toneanalysis::decodeMorse(segments, morse::timingFor(settings)), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecodeTest,
    testing::Values(DecodeCase{"paris", "paris", 12, 0}, DecodeCase{"paris", "paris", 12, 8},
                    DecodeCase{"CQ  de Q3XE ", "cq de q3xe", 25, 0},
                    DecodeCase{"cq de q4xj", "cq de q4xj", 25, 15},
                    DecodeCase{"73, 88? ok.", "73, 88? ok.", 40, 0},
                    DecodeCase{"5nn tu", "5nn tu", 40, 18},
                    DecodeCase{"abcdefghijklmnopqrstuvwxyz 0123456789",
                               "abcdefghijklmnopqrstuvwxyz 0123456789", 20, 0},
                    DecodeCase{".,:?'-/()\"=+@!&;_$", ".,:?'-/()\"=+@!&;_$", 20, 0}));

} // namespace
