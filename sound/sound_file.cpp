/*
 * Opens a file once, checks and stamps it through that descriptor, and later reads it through the
 * same one, so a rename in between cannot swap the contents. The constructor settles error_ and
 * stamp_, read() relies on both, and the destructor closes the descriptor.
 */
#include "sound/sound_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {

namespace {

std::int64_t nanoseconds(const timespec &time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

SoundFile::SoundFile(const std::filesystem::path &path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        // ENOTDIR means a parent in the path is not a directory, so the file is as absent as with
        // ENOENT.
        error_ = errno == ENOENT || errno == ENOTDIR ? LoadError::Missing : LoadError::Unreadable;
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error_ = LoadError::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        error_ = LoadError::NotRegular;
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxSoundFileBytes) {
        error_ = LoadError::TooLarge;
    } else {
        stamp_ = {static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim),
                  static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                  nanoseconds(st.st_ctim)};
    }
}

SoundFile::~SoundFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

WavResult SoundFile::read(const std::function<WavResult(const std::vector<std::byte> &)> &decode) {
    if (error_ != LoadError::None)
        return {std::nullopt, error_};
    // A file that grew since fstat is read only as far as it was then; one that
    // shrank ends where the data ends.
    std::vector<std::byte> bytes(stamp_.size);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd_, bytes.data() + got, bytes.size() - got);
        // A signal came before any byte did; got is unchanged, so the same read is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {std::nullopt, LoadError::Unreadable};
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return decode(bytes);
}

} // namespace sound
