/*
 * Turns the bytes of a RIFF/WAVE file into a Recording without converting a sample. parseWav
 * checks the header, walks the chunks for the first "fmt " and the first "data", validates the
 * format and then trims the buffer down to the sample data in place. Reader supplies the
 * little-endian fields and leaves range checks to its callers.
 */
#include "wav_parser.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace sound {

namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;
// Beyond this the audio server refuses the stream anyway.
constexpr std::uint16_t kMaxChannels = 32;
constexpr std::uint32_t kMaxRate = 384000;

// The tail every KSDATAFORMAT_SUBTYPE GUID shares after its 16-bit format tag.
constexpr std::array<unsigned char, 14> kSubtypeTail{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Reads at byte offsets, whatever the host's byte order: 0x44 followed by 0xAC gives 0xAC44, or
// 44100. It holds only a reference, so the vector must outlive it, and the caller must already
// know that the bytes asked for exist.
class Reader {
public:
    explicit Reader(const std::vector<std::byte> &bytes) : bytes_(bytes) {}
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(u8(at) | u8(at + 1) << 8);
    }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    }
    bool tag(std::size_t at, const char (&fourcc)[5]) const {
        return std::memcmp(bytes_.data() + at, fourcc, 4) == 0;
    }
    const unsigned char *raw(std::size_t at) const {
        return reinterpret_cast<const unsigned char *>(bytes_.data() + at);
    }

private:
    unsigned u8(std::size_t at) const { return std::to_integer<unsigned>(bytes_[at]); }
    const std::vector<std::byte> &bytes_;
};

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

std::optional<Format> readFormat(const Reader &in, std::size_t at, std::size_t size) {
    if (size < 16)
        return std::nullopt;
    Format f{in.u16(at), in.u16(at + 2), in.u32(at + 4), in.u16(at + 12), in.u16(at + 14)};
    if (f.tag == kTagExtensible) {
        // The extensible form needs 40 bytes because its sub-format GUID fills bytes 24 to 39: the
        // first two hold the real tag, the other 14 must match the shared tail.
        if (size < 40 ||
            std::memcmp(in.raw(at + 26), kSubtypeTail.data(), kSubtypeTail.size()) != 0)
            return std::nullopt;
        f.tag = in.u16(at + 24);
    }
    return f;
}

std::optional<SampleFormat> sampleFormat(const Format &f) {
    // Float is taken at 32 bits only. A tag that is neither float nor PCM, even one unwrapped from
    // the extensible form, yields nothing.
    if (f.tag == kTagFloat)
        return f.bits == 32 ? std::optional(SampleFormat::F32) : std::nullopt;
    if (f.tag != kTagPcm)
        return std::nullopt;
    switch (f.bits) {
    case 8:
        return SampleFormat::U8;
    case 16:
        return SampleFormat::S16;
    case 24:
        return SampleFormat::S24;
    case 32:
        return SampleFormat::S32;
    default:
        return std::nullopt;
    }
}

} // namespace

std::size_t bytesPerSample(SampleFormat format) {
    switch (format) {
    case SampleFormat::U8:
        return 1;
    case SampleFormat::S16:
        return 2;
    case SampleFormat::S24:
        return 3;
    case SampleFormat::S32:
    case SampleFormat::F32:
        return 4;
    }
    return 0;
}

std::string_view describe(LoadError error) {
    switch (error) {
    case LoadError::None:
        return "ok";
    case LoadError::Missing:
        return "not found";
    case LoadError::NotRegular:
        return "not a regular file";
    case LoadError::TooLarge:
        return "too large";
    case LoadError::Unreadable:
        return "cannot be read";
    case LoadError::NotWav:
        return "not a WAV file";
    case LoadError::Unsupported:
        return "unsupported WAV sample format";
    }
    return "unknown error";
}

WavResult parseWav(std::vector<std::byte> file) {
    const Reader in(file);
    if (file.size() < 12 || !in.tag(0, "RIFF") || !in.tag(8, "WAVE"))
        return {std::nullopt, LoadError::NotWav};

    std::optional<Format> format;
    std::size_t dataAt = 0;
    std::size_t dataSize = 0;
    bool haveData = false;
    // The RIFF size field is often wrong in the wild; the file's real length rules.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::size_t body = at + 8;
        const std::size_t declared = in.u32(at + 4);
        // A chunk claiming more than the file holds is cut at the file's end: with 1000 bytes
        // declared and 600 left, size is 600.
        const std::size_t size = std::min(declared, file.size() - body);
        // The two chunks may come in either order; repeats of them and chunks of other kinds are
        // skipped.
        if (in.tag(at, "fmt ") && !format) {
            format = readFormat(in, body, size);
            if (!format)
                return {std::nullopt, LoadError::NotWav};
        } else if (in.tag(at, "data") && !haveData) {
            haveData = true;
            dataAt = body;
            dataSize = size;
        }
        // Chunks are padded to an even length: a body of 5 bytes starting at 20 puts the next
        // header at 26.
        at = body + declared + (declared & 1);
    }
    if (!format || !haveData)
        return {std::nullopt, LoadError::NotWav};

    const std::optional<SampleFormat> sample = sampleFormat(*format);
    // blockAlign must be exactly one frame, such as 6 for two channels of S24. This also keeps it
    // above zero for the remainder taken below.
    if (!sample || format->channels == 0 || format->channels > kMaxChannels || format->rate == 0 ||
        format->rate > kMaxRate || format->blockAlign != bytesPerSample(*sample) * format->channels)
        return {std::nullopt, LoadError::Unsupported};

    Recording recording{{*sample, format->rate, format->channels}, {}};
    // Drops a partial frame at the end: 1003 bytes at 4 per frame become 1000.
    dataSize -= dataSize % format->blockAlign;
    // The tail goes first, while dataAt still counts from the start of the file. Once the front is
    // erased, the offsets found through the reader no longer hold.
    file.resize(dataAt + dataSize);
    file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(dataAt));
    recording.bytes = std::move(file);
    return {std::move(recording), LoadError::None};
}

} // namespace sound
