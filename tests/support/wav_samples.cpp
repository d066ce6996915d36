/*
 * Decodes a whole sound file through libsndfile into interleaved floats, then averages each frame
 * into one mono sample.
 */
#include "wav_samples.h"

#include <sndfile.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

std::vector<float> readWavMono(const std::filesystem::path &path, int *sampleRate) {
    SF_INFO info{};
    // The deleter closes the file on every way out, including the throws below, and is not called
    // for a null handle.
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                            &sf_close);
    if (!file) {
        throw std::runtime_error("cannot read '" + path.string() + "': " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.frames < 0) {
        throw std::runtime_error("cannot read '" + path.string() + "': no audio channels");
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    // May return fewer frames than the header announced, so mono is sized by this count.
    const sf_count_t frames = sf_readf_float(file.get(), interleaved.data(), info.frames);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += interleaved[i * channels + c];
        }
        // Averaging keeps full scale at 1.0: channels of 0.5 and 0.25 give 0.375.
        mono[i] = sum / static_cast<float>(channels);
    }
    if (sampleRate != nullptr) {
        *sampleRate = info.samplerate;
    }
    return mono;
}
