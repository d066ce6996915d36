#include "sound/wav_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace sound {

namespace {

// Beyond these the audio server refuses the stream anyway.
constexpr int kMaxChannels = 32;
constexpr int kMaxRate = 384000;
constexpr std::size_t kChunkBytes = 64 << 10;
// Compressed encodings decode to several times their size; this bounds what one file may take.
constexpr std::size_t kMaxDecodedBytes = 128u << 20;

// libsndfile reads the file from memory: it was read whole once, after the checks that
// keep folders, FIFOs and oversized files out, and is never opened twice.
struct MemoryFile {
    const std::vector<std::byte> &bytes;
    sf_count_t at = 0;

    sf_count_t size() const { return static_cast<sf_count_t>(bytes.size()); }
};

MemoryFile &memory(void *user) {
    return *static_cast<MemoryFile *>(user);
}

sf_count_t memoryLength(void *user) {
    return memory(user).size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void *user) {
    MemoryFile &file = memory(user);
    const sf_count_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? file.size() : 0;
    file.at = std::clamp<sf_count_t>(base + offset, 0, file.size());
    return file.at;
}

sf_count_t memoryRead(void *into, sf_count_t count, void *user) {
    MemoryFile &file = memory(user);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, file.size() - file.at);
    if (n > 0) // an empty file has no data to copy from, not even a valid pointer
        std::memcpy(into, file.bytes.data() + file.at, static_cast<std::size_t>(n));
    file.at += n;
    return n;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *) {
    return 0;
}

sf_count_t memoryTell(void *user) {
    return memory(user).at;
}

// The encodings a desktop's WAV player has codecs for; libsndfile decodes them all.
bool playableEncoding(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
        return true;
    default:
        return false;
    }
}

bool isWav(int format) {
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
           container == SF_FORMAT_RF64;
}

// RIFF, its big-endian twin RIFX or the 64-bit RF64, holding WAVE. Judged from the
// first bytes alone, so that no other decoder libsndfile carries ever sees the file.
bool startsAsWav(const std::vector<std::byte> &file) {
    const auto tagAt = [&file](std::size_t at, std::string_view tag) {
        return file.size() >= at + tag.size() &&
               std::memcmp(file.data() + at, tag.data(), tag.size()) == 0;
    };
    return (tagAt(0, "RIFF") || tagAt(0, "RIFX") || tagAt(0, "RF64")) && tagAt(8, "WAVE");
}

// libsndfile gives every encoding as floats with full scale at 1.0, integer samples
// divided by a power of two: scaled back by the same power, 16-bit data comes out as
// stored. Float data beyond full scale is held at it, never wrapped round into noise.
// Clamped before rounding: lrint has no answer for NaN or for what a long cannot hold,
// and gives LONG_MIN, a full-scale click.
std::int16_t toSample(float value) {
    if (std::isnan(value))
        return 0;
    return static_cast<std::int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

} // namespace

WavResult readWav(const std::vector<std::byte> &file) {
    if (!startsAsWav(file))
        return {std::nullopt, LoadError::NotWav};
    MemoryFile source{file};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, decltype(&sf_close)> sound(
        sf_open_virtual(&io, SFM_READ, &info, &source), &sf_close);
    if (!sound)
        return {std::nullopt, sf_error(nullptr) == SF_ERR_UNSUPPORTED_ENCODING
                                  ? LoadError::Unsupported
                                  : LoadError::NotWav};
    if (!isWav(info.format))
        return {std::nullopt, LoadError::NotWav};
    if (!playableEncoding(info.format) || info.channels < 1 || info.channels > kMaxChannels ||
        info.samplerate < 1 || info.samplerate > kMaxRate)
        return {std::nullopt, LoadError::Unsupported};

    Recording recording{
        {static_cast<std::uint32_t>(info.samplerate), static_cast<std::uint16_t>(info.channels)},
        {}};
    // Read to the end of what the file holds, whatever its header claims, in pieces.
    const std::size_t frameBytes = recording.layout.frameBytes();
    const std::size_t chunkFrames = std::max<std::size_t>(1, kChunkBytes / frameBytes);
    std::vector<float> chunk(chunkFrames * static_cast<std::size_t>(info.channels));
    std::vector<std::int16_t> samples(chunk.size());
    if (info.frames > 0)
        recording.bytes.reserve(static_cast<std::size_t>(
            std::min<sf_count_t>(info.frames, kMaxDecodedBytes / frameBytes) * frameBytes));
    for (;;) {
        const sf_count_t got =
            sf_readf_float(sound.get(), chunk.data(), static_cast<sf_count_t>(chunkFrames));
        if (got <= 0)
            break;
        const std::size_t count = static_cast<std::size_t>(got) * info.channels;
        std::transform(chunk.begin(), chunk.begin() + count, samples.begin(), toSample);
        const std::size_t bytes = count * sizeof(std::int16_t);
        if (recording.bytes.size() + bytes > kMaxDecodedBytes)
            return {std::nullopt, LoadError::TooLarge};
        const std::size_t at = recording.bytes.size();
        recording.bytes.resize(at + bytes);
        std::memcpy(recording.bytes.data() + at, samples.data(), bytes);
    }
    recording.bytes.shrink_to_fit();
    return {std::move(recording), LoadError::None};
}

} // namespace sound
