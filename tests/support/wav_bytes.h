#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Hand-made WAV files, down to the byte, for the reader's tests.
struct WavShape {
    std::uint16_t tag = 1; // 1 PCM, 3 float
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    bool extensible = false;
    std::uint32_t dataBytes = 64;
    // What the data chunk claims; the file holds only dataBytes.
    std::uint32_t declaredDataBytes = UINT32_MAX; // UINT32_MAX: same as dataBytes
    std::uint16_t blockAlign = 0;                 // 0: the right one
    std::uint32_t fmtBytes = 0;                   // 0: the right one
    bool oddChunkBeforeData = false;
};

// The byte at position i of the sample data, so a test can see where data starts.
inline std::byte payloadByte(std::size_t i) {
    return static_cast<std::byte>(i * 7 + 3);
}

class ByteWriter {
public:
    void text(const char *fourcc) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::byte>(fourcc[i]));
    }
    void u16(std::uint32_t v) {
        bytes.push_back(static_cast<std::byte>(v & 0xFF));
        bytes.push_back(static_cast<std::byte>(v >> 8 & 0xFF));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    std::vector<std::byte> bytes;
};

inline std::vector<std::byte> wavBytes(const WavShape &shape) {
    ByteWriter w;
    const std::uint32_t align =
        shape.blockAlign ? shape.blockAlign : shape.channels * (shape.bits / 8u);
    const std::uint32_t fmtBytes = shape.fmtBytes ? shape.fmtBytes : (shape.extensible ? 40 : 16);
    w.text("RIFF");
    w.u32(0); // wrong on purpose: readers must not rely on it
    w.text("WAVE");
    w.text("fmt ");
    w.u32(fmtBytes);
    w.u16(shape.extensible ? 0xFFFE : shape.tag);
    w.u16(shape.channels);
    w.u32(shape.rate);
    w.u32(shape.rate * align);
    w.u16(align);
    w.u16(shape.bits);
    if (shape.extensible) {
        w.u16(22);         // extension size
        w.u16(shape.bits); // valid bits
        w.u32(0);          // channel mask
        w.u16(shape.tag);
        for (unsigned char c :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            w.bytes.push_back(static_cast<std::byte>(c));
    }
    w.bytes.resize(20 + fmtBytes); // a short fmt chunk is cut, a long one padded
    if (shape.oddChunkBeforeData) {
        w.text("LIST");
        w.u32(3);
        w.text("abc"); // three bytes and the pad byte
    }
    w.text("data");
    w.u32(shape.declaredDataBytes == UINT32_MAX ? shape.dataBytes : shape.declaredDataBytes);
    for (std::size_t i = 0; i < shape.dataBytes; ++i)
        w.bytes.push_back(payloadByte(i));
    return w.bytes;
}

// The first `keep` bytes only, as of a file cut off while it was written.
inline std::vector<std::byte> cut(std::vector<std::byte> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}
