#include "sound/wav_reader.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

using sound::LoadError;
using sound::SampleFormat;

namespace {

struct ValidCase {
    const char *name;
    WavShape shape;
    SampleFormat format;
    std::size_t bytes; // sample data the recording must hold
    friend void PrintTo(const ValidCase &c, std::ostream *out) { *out << c.name; }
};

class WavReaderValid : public testing::TestWithParam<ValidCase> {};

TEST_P(WavReaderValid, KeepsSamplesAsStored) {
    const ValidCase &c = GetParam();
    const sound::WavResult result = sound::readWav(wavBytes(c.shape));
    ASSERT_TRUE(result.recording) << sound::describe(result.error);
    const sound::Recording &r = *result.recording;
    EXPECT_EQ(r.layout, (sound::SampleLayout{c.format, c.shape.rate, c.shape.channels}));
    ASSERT_EQ(r.bytes.size(), c.bytes);
    for (std::size_t i = 0; i < r.bytes.size(); ++i)
        ASSERT_EQ(r.bytes[i], payloadByte(i)) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavReaderValid,
    testing::Values(
        ValidCase{"u8", {.rate = 8000, .bits = 8, .dataBytes = 5}, SampleFormat::U8, 5},
        ValidCase{"s16", {}, SampleFormat::S16, 64},
        ValidCase{"s24_stereo",
                  {.channels = 2, .rate = 44100, .bits = 24, .dataBytes = 60},
                  SampleFormat::S24,
                  60},
        ValidCase{"s32", {.rate = 48000, .bits = 32}, SampleFormat::S32, 64},
        ValidCase{"float", {.tag = 3, .channels = 2, .bits = 32}, SampleFormat::F32, 64},
        ValidCase{"extensible_s16", {.extensible = true}, SampleFormat::S16, 64},
        ValidCase{
            "extensible_float", {.tag = 3, .bits = 32, .extensible = true}, SampleFormat::F32, 64},
        ValidCase{"fmt_with_extra_bytes", {.fmtBytes = 18}, SampleFormat::S16, 64},
        ValidCase{"padded_chunk_before_data", {.oddChunkBeforeData = true}, SampleFormat::S16, 64},
        ValidCase{"no_samples", {.dataBytes = 0}, SampleFormat::S16, 0},
        // A cut-off file plays what it holds, in whole frames.
        ValidCase{"data_clipped_to_file",
                  {.dataBytes = 33, .declaredDataBytes = 1000},
                  SampleFormat::S16,
                  32},
        ValidCase{"data_clipped_to_frames",
                  {.channels = 2, .bits = 24, .dataBytes = 13},
                  SampleFormat::S24,
                  12},
        // 12-bit samples stored in 16-bit words are 16-bit data as far as playing goes.
        ValidCase{"pcm_12_bit_in_16", {.bits = 12, .blockAlign = 2}, SampleFormat::S16, 64},
        // The frame size follows from the sample format; a wrong header field is ignored.
        ValidCase{"block_align_wrong", {.blockAlign = 3}, SampleFormat::S16, 64}),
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
