#include "sound/recording_store.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {

namespace {

std::int64_t nanoseconds(const timespec &time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Closes the descriptor, if one was opened, on leaving the scope.
using Closing = std::unique_ptr<const int, void (*)(const int *)>;

Closing closing(const int &fd) {
    return {&fd, [](const int *open) {
                if (*open >= 0)
                    ::close(*open);
            }};
}

// The regular file of a bare name in one folder, open (fd, only when error is None), or why
// there is none. An entry of that name that is no regular file counts as none, so the
// search goes on past it.
struct Found {
    std::filesystem::path path;
    int fd = -1;
    LoadError error = LoadError::Missing;
    FileStamp stamp;
};

Found openIn(const std::filesystem::path &dir, std::string_view bareName) {
    std::error_code error;
    // Absolute, so what is kept does not depend on the working directory.
    const std::filesystem::path base = dir.empty() ? std::filesystem::current_path(error) : dir;
    if (error)
        return {};
    Found found;
    found.path = base / bareName;
    // Looked at before it is opened, and opened only when it is a regular file: opening a
    // FIFO releases a writer waiting on it, and opening a device acts on the device (a serial
    // port raises its modem lines, which may key a transmitter).
    struct stat looked {};
    if (::stat(found.path.c_str(), &looked) != 0 || !S_ISREG(looked.st_mode))
        return found;
    // Non-blocking and never a controlling terminal, should the name change after the look.
    const int fd = ::open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        found.error = errno == ENOENT ? LoadError::Missing : LoadError::Unreadable;
        return found;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != looked.st_dev || st.st_ino != looked.st_ino) {
        // Not the file looked at: the name changed in between, and what it names now is
        // not trusted.
        found.error = LoadError::Unreadable;
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxSoundFileBytes) {
        found.error = LoadError::TooLarge;
    } else {
        found.error = LoadError::None;
        found.stamp = {static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim),
                       static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       nanoseconds(st.st_ctim)};
        found.fd = fd;
        return found;
    }
    ::close(fd);
    return found;
}

// Reads the file as far as it reached when it was looked at: one that grew since is read
// only that far, one that shrank ends where its data ends.
std::optional<std::vector<std::byte>> readAll(int fd, std::uint64_t size) {
    std::vector<std::byte> bytes(size);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

RecordingStore::RecordingStore(std::vector<std::filesystem::path> dirs, Decoder decode,
                               std::uint64_t keptBytes)
    : dirs_(std::move(dirs)), decode_(std::move(decode)), budget_(keptBytes) {}

RecordingStore RecordingStore::standard() {
    std::vector<std::filesystem::path> dirs;
    std::error_code error;
    // An empty entry means "the working directory at the time of the lookup".
    dirs.emplace_back();
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        dirs.push_back(exe.parent_path());
        // An install moved to another prefix keeps bin/ and share/ side by side.
        dirs.push_back(exe.parent_path().parent_path() / "share" / "morsequiz" / "sounds");
    }
    dirs.emplace_back(MORSEQUIZ_SOUNDS_DIR);
    return RecordingStore(std::move(dirs));
}

LoadResult RecordingStore::load(std::string_view bareName,
                                const std::function<void()> &beforeRead) {
    return obtain(bareName, beforeRead, true);
}

std::shared_ptr<const Recording> RecordingStore::preload(std::string_view bareName) {
    return obtain(bareName, {}, false).recording;
}

std::size_t RecordingStore::size() const {
    const std::lock_guard lock(*lock_);
    return kept_.size();
}

std::uint64_t RecordingStore::keptBytes() const {
    const std::lock_guard lock(*lock_);
    return held_;
}

LoadResult RecordingStore::obtain(std::string_view bareName,
                                  const std::function<void()> &beforeRead, bool evicting) {
    if (!isBareName(bareName))
        return {nullptr, LoadError::Missing};
    Found found;
    for (const std::filesystem::path &dir : dirs_) {
        found = openIn(dir, bareName);
        if (found.error != LoadError::Missing)
            break;
    }
    const Closing closed = closing(found.fd);
    {
        const std::lock_guard lock(*lock_);
        const auto kept = kept_.find(bareName);
        if (kept != kept_.end() && found.error == LoadError::None &&
            kept->second.stamp == found.stamp) {
            kept->second.lastUse = ++clock_;
            return {kept->second.recording, LoadError::None};
        }
        // What was kept is out of date, or its file went away.
        forget(bareName);
        // Warming reads nothing whose file alone would not fit; what it decodes is measured
        // again before it is kept.
        if (!evicting && found.error == LoadError::None && held_ + found.stamp.size > budget_)
            return {nullptr, LoadError::None};
    }
    if (found.error != LoadError::None)
        return {nullptr, found.error};

    if (beforeRead)
        beforeRead();
    const std::optional<std::vector<std::byte>> bytes = readAll(found.fd, found.stamp.size);
    if (!bytes)
        return {nullptr, LoadError::Unreadable};
    WavResult decoded = decode_(*bytes);
    if (!decoded.recording)
        return {nullptr, decoded.error};
    auto recording = std::make_shared<const Recording>(std::move(*decoded.recording));
    const std::lock_guard lock(*lock_);
    if (!keep(bareName, Kept{found.stamp, recording}, evicting) && !evicting)
        return {nullptr, LoadError::None};
    return {std::move(recording), LoadError::None};
}

void RecordingStore::forget(std::string_view bareName) {
    const auto kept = kept_.find(bareName);
    if (kept == kept_.end())
        return;
    held_ -= kept->second.recording->bytes.size();
    kept_.erase(kept);
}

// Makes room by pushing out the recordings played longest ago where evicting, else only
// where there is room; a recording larger than the whole budget is never kept.
bool RecordingStore::keep(std::string_view bareName, const Kept &kept, bool evicting) {
    forget(bareName);
    const std::uint64_t bytes = kept.recording->bytes.size();
    if (bytes > budget_)
        return false;
    while (evicting && held_ + bytes > budget_) {
        const auto oldest =
            std::min_element(kept_.begin(), kept_.end(), [](const auto &a, const auto &b) {
                return a.second.lastUse < b.second.lastUse;
            });
        forget(oldest->first);
    }
    if (held_ + bytes > budget_)
        return false;
    Kept entry = kept;
    entry.lastUse = ++clock_;
    // Counted once held, so that a throw on the way leaves the count true.
    kept_.insert_or_assign(std::string(bareName), std::move(entry));
    held_ += bytes;
    return true;
}

} // namespace sound
