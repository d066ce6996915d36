#include "encoded_wav.h"
#include "sound/wav_reader.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using sound::LoadError;

namespace {

struct ValidCase {
    const char *name;
    WavShape shape;
    std::size_t bytes; // 16-bit sample data the recording must hold
    friend void PrintTo(const ValidCase &c, std::ostream *out) { *out << c.name; }
};

class WavReaderValid : public testing::TestWithParam<ValidCase> {};

// Odd but valid headers around 16-bit data, which decodes to the very bytes stored.
TEST_P(WavReaderValid, ReadsPastOddHeaders) {
    const ValidCase &c = GetParam();
    const sound::WavResult result = sound::readWav(wavBytes(c.shape));
    ASSERT_TRUE(result.recording) << sound::describe(result.error);
    const sound::Recording &r = *result.recording;
    EXPECT_EQ(r.layout, (sound::SampleLayout{c.shape.rate, c.shape.channels}));
    ASSERT_EQ(r.bytes.size(), c.bytes);
    for (std::size_t i = 0; i < r.bytes.size(); ++i)
        ASSERT_EQ(r.bytes[i], payloadByte(i)) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, WavReaderValid,
    testing::Values(
        ValidCase{"s16", {}, 64}, ValidCase{"extensible_s16", {.extensible = true}, 64},
        ValidCase{"fmt_with_extra_bytes", {.fmtBytes = 18}, 64},
        ValidCase{"padded_chunk_before_data", {.oddChunkBeforeData = true}, 64},
        ValidCase{"no_samples", {.dataBytes = 0}, 0},
        // A cut-off file plays what it holds, in whole frames.
        ValidCase{"data_clipped_to_file", {.dataBytes = 33, .declaredDataBytes = 1000}, 32},
        ValidCase{"data_clipped_to_frames", {.channels = 2, .dataBytes = 14}, 12},
        // 12-bit samples stored in 16-bit words are 16-bit data as far as playing goes.
        ValidCase{"pcm_12_bit_in_16", {.bits = 12, .blockAlign = 2}, 64},
        // The frame size follows from the sample format; a wrong header field is ignored.
        ValidCase{"block_align_wrong", {.blockAlign = 3}, 64}),
    [](const auto &info) { return std::string(info.param.name); });

struct EncodedCase {
    const char *name;
    int format; // libsndfile's container, encoding and byte order
    int channels;
    int rate;
    // How far the decoded tone may stray from the one encoded, as the RMS of the
    // difference against the tone's own level: what the encoding loses, no more.
    double tolerance;
    friend void PrintTo(const EncodedCase &c, std::ostream *out) { *out << c.name; }
};

// A 700 Hz tone at half scale, the second channel inverted, so that swapped bytes,
// swapped channels or a wrong rate all show.
std::vector<float> tone(int channels, int rate, float level, int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(level * std::sin(2 * M_PI * 700.0 * i / rate));
        for (int c = 0; c < channels; ++c)
            samples.push_back(c % 2 ? -value : value);
    }
    return samples;
}

std::vector<std::int16_t> samplesOf(const sound::Recording &r) {
    std::vector<std::int16_t> samples(r.bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), r.bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

class WavReaderEncodings : public testing::TestWithParam<EncodedCase> {};

TEST_P(WavReaderEncodings, DecodesToTheToneEncoded) {
    const EncodedCase &c = GetParam();
    const int frames = c.rate / 10;
    const std::vector<float> in = tone(c.channels, c.rate, 0.5f, frames);
    const sound::WavResult result = sound::readWav(encodedWav(c.format, c.channels, c.rate, in));
    ASSERT_TRUE(result.recording) << sound::describe(result.error);
    EXPECT_EQ(result.recording->layout,
              (sound::SampleLayout{static_cast<std::uint32_t>(c.rate),
                                   static_cast<std::uint16_t>(c.channels)}));
    const std::vector<std::int16_t> out = samplesOf(*result.recording);
    // Block codecs fill their last block with silence.
    ASSERT_GE(out.size(), in.size());
    ASSERT_LE(out.size(), in.size() + 2048u * c.channels);
    double error = 0, level = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double want = in[i] * 32767.0;
        error += (out[i] - want) * (out[i] - want);
        level += want * want;
    }
    EXPECT_LT(std::sqrt(error / level), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WavReaderEncodings,
    testing::Values(
        EncodedCase{"pcm_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 0.02},
        EncodedCase{"pcm_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.001},
        EncodedCase{"pcm_24_stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 0.001},
        EncodedCase{"pcm_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 48000, 0.001},
        EncodedCase{"float_stereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 0.001},
        EncodedCase{"extensible_24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 48000, 0.001},
        EncodedCase{"rf64_16", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 1, 22050, 0.001},
        // RIFX: the same file with its numbers big-endian.
        EncodedCase{"rifx_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, 22050, 0.001},
        EncodedCase{"rifx_24_stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24 | SF_ENDIAN_BIG, 2, 44100,
                    0.001},
        EncodedCase{"rifx_float", SF_FORMAT_WAV | SF_FORMAT_FLOAT | SF_ENDIAN_BIG, 1, 22050, 0.001},
        EncodedCase{"mu_law", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 0.05},
        EncodedCase{"a_law", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000, 0.05},
        EncodedCase{"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050, 0.2},
        EncodedCase{"ms_adpcm_stereo", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 22050, 0.2},
        EncodedCase{"gsm_610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000, 0.5}),
    [](const auto &info) { return std::string(info.param.name); });

// Float samples beyond full scale, as an editor's export may hold them, are held at
// full scale: never wrapped round into a louder noise.
TEST(WavReaderLoudness, FloatBeyondFullScaleIsHeldAtIt) {
    const std::vector<float> in = tone(1, 22050, 1.5f, 2205);
    const sound::WavResult result =
        sound::readWav(encodedWav(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, in));
    ASSERT_TRUE(result.recording) << sound::describe(result.error);
    const std::vector<std::int16_t> out = samplesOf(*result.recording);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const double want = std::clamp(in[i] * 32767.0, -32768.0, 32767.0);
        ASSERT_NEAR(out[i], want, 2.0) << "sample " << i;
    }
}

struct OutOfRangeCase {
    const char *name;
    float value;
    std::int16_t sample;
    friend void PrintTo(const OutOfRangeCase &c, std::ostream *out) { *out << c.name; }
};

class WavReaderOutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

// A float file may hold values that are no sound at all: NaN is silence, and anything
// past full scale, however far, is held there with its own sign. The neighbours show
// that only the odd sample is touched.
TEST_P(WavReaderOutOfRange, IsSilenceOrHeldAtFullScale) {
    const OutOfRangeCase &c = GetParam();
    const sound::WavResult result = sound::readWav(
        encodedWav(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, {0.25f, c.value, -0.25f}));
    ASSERT_TRUE(result.recording) << sound::describe(result.error);
    EXPECT_EQ(samplesOf(*result.recording), (std::vector<std::int16_t>{8192, c.sample, -8192}));
}

INSTANTIATE_TEST_SUITE_P(
    Float, WavReaderOutOfRange,
    testing::Values(OutOfRangeCase{"nan", std::numeric_limits<float>::quiet_NaN(), 0},
                    OutOfRangeCase{"negative_nan", -std::numeric_limits<float>::quiet_NaN(), 0},
                    OutOfRangeCase{"plus_infinity", std::numeric_limits<float>::infinity(), 32767},
                    OutOfRangeCase{"minus_infinity", -std::numeric_limits<float>::infinity(),
                                   -32768},
                    // Past what a long holds once scaled to 16 bits.
                    OutOfRangeCase{"plus_1e30", 1e30f, 32767},
                    OutOfRangeCase{"minus_1e30", -1e30f, -32768},
                    OutOfRangeCase{"largest_float", std::numeric_limits<float>::max(), 32767},
                    OutOfRangeCase{"twice_full_scale", 2.0f, 32767},
                    OutOfRangeCase{"minus_twice_full_scale", -2.0f, -32768}),
    [](const auto &info) { return std::string(info.param.name); });

struct InvalidCase {
    const char *name;
    std::vector<std::byte> bytes;
    LoadError error;
    friend void PrintTo(const InvalidCase &c, std::ostream *out) { *out << c.name; }
};

std::vector<std::byte> randomBytes(std::size_t count) {
    std::vector<std::byte> bytes(count);
    std::uint32_t state = 12345;
    for (std::byte &b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::byte>(state >> 24);
    }
    return bytes;
}

std::vector<std::byte> withTag(std::vector<std::byte> bytes, std::size_t at, const char *fourcc) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::byte>(fourcc[i]);
    return bytes;
}

std::vector<std::byte> withByte(std::vector<std::byte> bytes, std::size_t at, unsigned char value) {
    bytes[at] = static_cast<std::byte>(value);
    return bytes;
}

class WavReaderInvalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(WavReaderInvalid, Refused) {
    const InvalidCase &c = GetParam();
    const sound::WavResult result = sound::readWav(c.bytes);
    EXPECT_FALSE(result.recording);
    EXPECT_EQ(result.error, c.error) << sound::describe(result.error);
}

const std::vector<std::byte> kGood = wavBytes({});
constexpr std::size_t kFmtAt = 12;
constexpr std::size_t kDataAt = 36;

INSTANTIATE_TEST_SUITE_P(
    Files, WavReaderInvalid,
    testing::Values(
        InvalidCase{"empty", {}, LoadError::NotWav},
        // Other containers libsndfile reads never reach it, whatever their name.
        InvalidCase{"flac", encodedWav(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, {0.5f, -0.5f}),
                    LoadError::NotWav},
        InvalidCase{"ogg_vorbis",
                    encodedWav(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, std::vector<float>(800)),
                    LoadError::NotWav},
        InvalidCase{"aiff", encodedWav(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000, {0.5f}),
                    LoadError::NotWav},
        InvalidCase{"riff_only", cut(kGood, 4), LoadError::NotWav},
        InvalidCase{"header_only", cut(kGood, 12), LoadError::NotWav},
        InvalidCase{"cut_inside_fmt", cut(kGood, 30), LoadError::NotWav},
        InvalidCase{"random", randomBytes(4096), LoadError::NotWav},
        InvalidCase{"not_wave", withTag(kGood, 8, "AVI "), LoadError::NotWav},
        InvalidCase{"no_fmt", withTag(kGood, kFmtAt, "junk"), LoadError::NotWav},
        InvalidCase{"no_data", withTag(kGood, kDataAt, "junk"), LoadError::NotWav},
        InvalidCase{"short_fmt", wavBytes({.fmtBytes = 14}), LoadError::NotWav},
        InvalidCase{"extensible_unknown_guid",
                    withByte(wavBytes({.extensible = true}), 20 + 30, 0x11), LoadError::NotWav},
        // An ADPCM header without its coefficients is broken, not merely unplayable.
        InvalidCase{"adpcm_without_coefficients", wavBytes({.tag = 2, .bits = 4, .blockAlign = 1}),
                    LoadError::NotWav},
        InvalidCase{"float_64", wavBytes({.tag = 3, .bits = 64}), LoadError::Unsupported},
        InvalidCase{"no_channels", wavBytes({.channels = 0}), LoadError::NotWav},
        InvalidCase{"too_many_channels", wavBytes({.channels = 33}), LoadError::Unsupported},
        InvalidCase{"rate_zero", wavBytes({.rate = 0}), LoadError::NotWav},
        InvalidCase{"rate_absurd", wavBytes({.rate = 10'000'000}), LoadError::Unsupported}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
