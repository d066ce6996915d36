/*
 * Writes and reads recordings through libsndfile. writeWav() has the library write through
 * callbacks onto a descriptor this code owns, then sets the mode, flushes, closes and renames, in
 * that order. A TemporaryFile carries the descriptor, the name and the first error through these
 * steps and cleans up on any exception. readWavMono() is independent of all that and opens its
 * file by path.
 */
#include "morse/wav_io.h"

#include <sndfile.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace morse {
namespace {

struct SndfileCloser {
    // Runs on early exits; writeWav() closes by hand on success, because a deleter cannot report
    // the result.
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

[[noreturn]] void fail(const std::filesystem::path &path, const std::string &cause) {
    throw std::runtime_error("cannot write '" + path.string() + "': " + cause);
}

// The file being written under a temporary name beside its target. libsndfile writes it through
// the calls below, which keep the first error: libsndfile itself forgets a failed write of the
// header it rewrites on closing, and would leave a recording that claims to hold no samples.
struct TemporaryFile {
    std::string name;
    // Set to -1 once closed, so that the destructor does not close it again.
    int fd = -1;
    // An errno value, 0 while no call has failed.
    int error = 0;
    bool renamed = false;

    ~TemporaryFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!renamed) {
            ::unlink(name.c_str());
        }
    }
    sf_count_t failed() {
        // Relies on errno still being that of the failed call, so nothing may run in between. The
        // -1 is passed on to libsndfile as the callback's result.
        error = error != 0 ? error : errno;
        return -1;
    }
    // The first failed call's error; what libsndfile says when none failed.
    std::string causeOr(const char *library) const {
        return error != 0 ? std::strerror(error) : library;
    }
};

// The user pointer is the TemporaryFile given to sf_open_virtual().
TemporaryFile &fileOf(void *user) {
    return *static_cast<TemporaryFile *>(user);
}

sf_count_t fileLength(void *user) {
    TemporaryFile &file = fileOf(user);
    struct stat status {};
    return ::fstat(file.fd, &status) == 0 ? status.st_size : file.failed();
}

sf_count_t seekFile(sf_count_t offset, int whence, void *user) {
    TemporaryFile &file = fileOf(user);
    const off_t position = ::lseek(file.fd, offset, whence);
    return position >= 0 ? position : file.failed();
}

sf_count_t tellFile(void *user) {
    return seekFile(0, SEEK_CUR, user);
}

sf_count_t writeFile(const void *data, sf_count_t count, void *user) {
    TemporaryFile &file = fileOf(user);
    const auto *bytes = static_cast<const char *>(data);
    sf_count_t written = 0;
    // write() may accept only part of the data, so the loop carries on from where it stopped.
    // After an error the short count is returned.
    while (written < count) {
        const ssize_t step =
            ::write(file.fd, bytes + written, static_cast<std::size_t>(count - written));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            // A write of zero bytes does not set errno, so an I/O error is supplied for it.
            errno = step < 0 ? errno : EIO;
            file.failed();
            break;
        }
        written += step;
    }
    return written;
}

} // namespace

void writeWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
              int sampleRate) {
    // A path ending in a slash has no file name either.
    if (path.empty() || !path.has_filename()) {
        fail(path, "not a file name");
    }
    // The temporary file has to share the target's folder, since rename() cannot cross file
    // systems.
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    // For "song.wav" this is "./.song.wav.XXXXXX"; mkstemp() overwrites the six X's in place, so
    // the string then holds the real name.
    std::string name = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fail(path, std::strerror(errno));
    }
    // From here on, leaving the function by an exception closes and removes the file.
    TemporaryFile temporary{name, fd};

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO calls{fileLength, seekFile, nullptr, writeFile, tellFile};
    // Declared after temporary and so destroyed before it: closing may still write through the
    // callbacks, which need the descriptor open.
    SndfileHandle file(sf_open_virtual(&calls, SFM_WRITE, &info, &temporary));
    if (!file) {
        fail(path, temporary.causeOr(sf_strerror(nullptr)));
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_write_short(file.get(), samples.data(), count) != count) {
        fail(path, temporary.causeOr(sf_strerror(file.get())));
    }
    // release() comes first so that the handle does not close the file a second time. The stored
    // error is tested as well, as sf_close() can report success despite a failed header write.
    if (sf_close(file.release()) != 0 || temporary.error != 0) {
        fail(path, temporary.causeOr("could not finish the file"));
    }
    // mkstemp makes the file private; a recording should be as readable as any other file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Flushed before the rename, so that the name never stands for data still in flight.
    if (::fchmod(fd, 0666 & ~mask) != 0 || ::fsync(fd) != 0 ||
        ::close(std::exchange(temporary.fd, -1)) != 0 ||
        ::rename(temporary.name.c_str(), path.c_str()) != 0) {
        // The chain stops at the first failure, so errno belongs to that call, and renamed is
        // still false, so the temporary file is removed.
        fail(path, std::strerror(errno));
    }
    temporary.renamed = true;
}

std::vector<float> readWavMono(const std::filesystem::path &path, int *sampleRate) {
    // libsndfile expects format to be 0 when opening a file for reading, unless it is raw audio.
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
    // Sized by the frames actually read, which can be fewer than the header promises.
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) {
            sum += interleaved[i * static_cast<std::size_t>(info.channels) + c];
        }
        // The mean, not the sum, so full scale stays 1.0: stereo 0.5 and -0.1 give 0.2.
        mono[i] = sum / static_cast<float>(info.channels);
    }
    if (sampleRate != nullptr) {
        *sampleRate = info.samplerate;
    }
    return mono;
}

} // namespace morse
