#include "morse/wav_io.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace morse {
namespace {

struct SndfileCloser {
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

[[noreturn]] void fail(const std::filesystem::path &path, const std::string &cause) {
    throw std::runtime_error("cannot write '" + path.string() + "': " + cause);
}

// Closes the descriptor, and removes the file unless it was handed over by rename.
struct TemporaryFile {
    std::string name;
    int fd = -1;
    bool kept = false;
    ~TemporaryFile() {
        ::close(fd);
        if (!kept) {
            ::unlink(name.c_str());
        }
    }
};

} // namespace

void writeWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
              int sampleRate) {
    if (path.empty() || !path.has_filename()) {
        fail(path, "not a file name");
    }
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    std::string pattern = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        fail(path, std::strerror(errno));
    }
    TemporaryFile temporary{pattern, fd};

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndfileHandle file(sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE));
    if (!file) {
        fail(path, sf_strerror(nullptr));
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_write_short(file.get(), samples.data(), count) != count) {
        fail(path, sf_strerror(file.get()));
    }
    if (sf_close(file.release()) != 0) {
        fail(path, "could not finish the file");
    }
    // mkstemp makes the file private; a recording should be as readable as any other file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.name.c_str(), 0666 & ~mask);
    if (::rename(temporary.name.c_str(), path.c_str()) != 0) {
        fail(path, std::strerror(errno));
    }
    temporary.kept = true;
}

std::vector<float> readWavMono(const std::filesystem::path &path, int *sampleRate) {
    SF_INFO info{};
    SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        throw std::runtime_error("cannot read '" + path.string() + "': " + sf_strerror(nullptr));
    }
    if (info.channels < 1 || info.frames < 0) {
        throw std::runtime_error("cannot read '" + path.string() + "': no audio channels");
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(file.get(), interleaved.data(), info.frames);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            sum += interleaved[i * static_cast<std::size_t>(info.channels) + c];
        }
        mono[i] = sum / static_cast<float>(info.channels);
    }
    if (sampleRate != nullptr) {
        *sampleRate = info.samplerate;
    }
    return mono;
}

} // namespace morse
