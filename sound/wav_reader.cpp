#include "sound/wav_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sound {

namespace {

// Beyond these the audio server refuses the stream anyway.
constexpr int kMaxChannels = 32;
constexpr int kMaxRate = 384000;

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

std::optional<SampleFormat> sampleFormat(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
        return SampleFormat::U8;
    case SF_FORMAT_PCM_16:
        return SampleFormat::S16;
    case SF_FORMAT_PCM_24:
        return SampleFormat::S24;
    case SF_FORMAT_PCM_32:
        return SampleFormat::S32;
    case SF_FORMAT_FLOAT:
        return SampleFormat::F32;
    default:
        return std::nullopt;
    }
}

bool isWav(int format) {
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
}

} // namespace

WavResult readWav(const std::vector<std::byte> &file) {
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
    const std::optional<SampleFormat> sample = sampleFormat(info.format);
    if (!sample || info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 ||
        info.samplerate > kMaxRate)
        return {std::nullopt, LoadError::Unsupported};

    Recording recording{{*sample, static_cast<std::uint32_t>(info.samplerate),
                         static_cast<std::uint16_t>(info.channels)},
                        {}};
    // Never more frames than the file has bytes for, whatever its header says.
    const auto frameBytes = static_cast<sf_count_t>(recording.layout.frameBytes());
    const sf_count_t frames = std::clamp<sf_count_t>(info.frames, 0, source.size() / frameBytes);
    recording.bytes.resize(static_cast<std::size_t>(frames * frameBytes));
    const sf_count_t got = sf_read_raw(sound.get(), recording.bytes.data(), frames * frameBytes);
    recording.bytes.resize(
        static_cast<std::size_t>(std::max<sf_count_t>(got, 0) / frameBytes * frameBytes));
    return {std::move(recording), LoadError::None};
}

} // namespace sound
