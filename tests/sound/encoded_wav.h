#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// WAV files made by libsndfile itself in any encoding and byte order it writes, for
// the reader's tests: the samples go in as floats, full scale at 1.0.
inline std::vector<std::byte> encodedWav(int format, int channels, int rate,
                                         const std::vector<float> &interleaved) {
    struct Memory {
        std::vector<std::byte> bytes;
        sf_count_t at = 0;
    } memory;
    SF_VIRTUAL_IO io{
        [](void *m) { return static_cast<sf_count_t>(static_cast<Memory *>(m)->bytes.size()); },
        [](sf_count_t offset, int whence, void *m) {
            auto &mem = *static_cast<Memory *>(m);
            const sf_count_t base = whence == SEEK_CUR   ? mem.at
                                    : whence == SEEK_END ? static_cast<sf_count_t>(mem.bytes.size())
                                                         : 0;
            return mem.at = base + offset;
        },
        [](void *, sf_count_t, void *) -> sf_count_t { return 0; },
        [](const void *from, sf_count_t count, void *m) {
            auto &mem = *static_cast<Memory *>(m);
            const auto end = static_cast<std::size_t>(mem.at + count);
            if (mem.bytes.size() < end)
                mem.bytes.resize(end);
            std::memcpy(mem.bytes.data() + mem.at, from, static_cast<std::size_t>(count));
            mem.at += count;
            return count;
        },
        [](void *m) { return static_cast<Memory *>(m)->at; }};
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    SNDFILE *file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        throw std::runtime_error(std::string("libsndfile cannot write this: ") +
                                 sf_strerror(nullptr));
    // Floats beyond full scale are written as they are, as an editor's export may hold them.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_writef_float(file, interleaved.data(),
                    static_cast<sf_count_t>(interleaved.size() / channels));
    sf_close(file);
    return memory.bytes;
}
