#include "morse/wav_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace morse {
namespace {

struct SndfileCloser {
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
    int fd = -1;
    int error = 0;
    bool kept = false;

    ~TemporaryFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!kept) {
            ::unlink(name.c_str());
        }
    }
    sf_count_t failed() {
        error = error != 0 ? error : errno;
        return -1;
    }
    // The first failed call's error; what libsndfile says when none failed.
    std::string causeOr(const char *library) const {
        return error != 0 ? std::strerror(error) : library;
    }
};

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
    while (written < count) {
        const ssize_t step =
            ::write(file.fd, bytes + written, static_cast<std::size_t>(count - written));
        if (step < 0 && errno == EINTR) {
            continue;
        }
        if (step <= 0) {
            errno = step < 0 ? errno : EIO;
            file.failed();
            break;
        }
        written += step;
    }
    return written;
}

// The mode of the regular file at the target (a link followed), or none when nothing stands
// there. Anything else is refused: renaming over a device node or a FIFO would turn it into a
// file, and writing through it could reach a device.
std::optional<mode_t> replaceableMode(const std::filesystem::path &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        fail(path, std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        fail(path, "not a regular file");
    }
    return status.st_mode & 07777;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// ".<name>.XXXXXX" in the folder, the name cut short where the whole would pass the folder's
// limit on the length of a name, so that any name the target may have works.
std::string temporaryPattern(const std::filesystem::path &directory, const std::string &name) {
    const std::string added = ".XXXXXX";
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    const std::size_t room = longest > added.size() + 1 ? longest - added.size() - 1 : 0;
    return (directory / ("." + name.substr(0, std::min(name.size(), room)) + added)).string();
}

} // namespace

StagedWav::StagedWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
                     int sampleRate)
    : target_(path) {
    if (path.empty() || !path.has_filename()) {
        fail(path, "not a file name");
    }
    const std::optional<mode_t> older = replaceableMode(path);
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    std::string name = temporaryPattern(directory, path.filename().string());
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fail(path, std::strerror(errno));
    }
    TemporaryFile temporary{name, fd};

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO calls{fileLength, seekFile, nullptr, writeFile, tellFile};
    SndfileHandle file(sf_open_virtual(&calls, SFM_WRITE, &info, &temporary));
    if (!file) {
        fail(path, temporary.causeOr(sf_strerror(nullptr)));
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_write_short(file.get(), samples.data(), count) != count) {
        fail(path, temporary.causeOr(sf_strerror(file.get())));
    }
    if (sf_close(file.release()) != 0 || temporary.error != 0) {
        fail(path, temporary.causeOr("could not finish the file"));
    }
    // mkstemp makes the file private; the recording gets the mode of the file it replaces, or
    // that of any new file. Flushed before it can be renamed, so that the name never stands for
    // data still in flight.
    if (::fchmod(fd, older ? *older : newFileMode()) != 0 || ::fsync(fd) != 0 ||
        ::close(std::exchange(temporary.fd, -1)) != 0) {
        fail(path, std::strerror(errno));
    }
    temporary.kept = true;
    temporary_ = temporary.name;
}

StagedWav::StagedWav(StagedWav &&other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedWav::~StagedWav() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

void StagedWav::commit() {
    // What stands at the name is looked at again: it may have changed while this was written.
    replaceableMode(target_);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(target_, std::strerror(errno));
    }
    temporary_.clear();
}

void writeWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
              int sampleRate) {
    StagedWav(path, samples, sampleRate).commit();
}

} // namespace morse
