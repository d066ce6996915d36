/*
 * Starts a program with posix_spawnp, its standard streams optionally sent to files, and keeps its
 * pid until waitpid has collected it. The state turns on pid_: above zero a child is still to be
 * reaped, -1 means there is none. Polling and blocking waits both end in reaped(), which stores
 * the exit that later calls return.
 */
#include "child_process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char **environ;

namespace {

// posix_spawn's file actions, released however the start ends.
class FileActions {
public:
    explicit FileActions(const ChildStreams &streams) {
        posix_spawn_file_actions_init(&actions_);
        open(0, streams.input, O_RDONLY);
        open(1, streams.output, O_WRONLY | O_CREAT | O_TRUNC);
        open(2, streams.error, O_WRONLY | O_CREAT | O_TRUNC);
    }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions &) = delete;
    FileActions &operator=(const FileActions &) = delete;

    const posix_spawn_file_actions_t *get() const { return &actions_; }

private:
    void open(int fd, const std::filesystem::path &file, int flags) {
        if (!file.empty())
            posix_spawn_file_actions_addopen(&actions_, fd, file.c_str(), flags, 0600);
    }

    posix_spawn_file_actions_t actions_;
};

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &argv, const ChildStreams &streams)
    : name_(argv.at(0)) {
    // The argument array needs pointers to non-const char, so it points into this copy, which must
    // stay unchanged until the spawn returns.
    std::vector<std::string> words = argv;
    std::vector<char *> pointers;
    for (std::string &word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const FileActions actions(streams);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (const int error =
            posix_spawnp(&pid_, pointers[0], actions.get(), nullptr, pointers.data(), environ)) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    try {
        stop();
    } catch (const std::runtime_error &) {
        // Reaped by someone else: nothing is left to stop.
    }
}

bool ChildProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 at once while the child still runs, and its pid once it has
    // collected the status.
    if (::waitpid(pid_, &status, WNOHANG) != pid_)
        return true;
    reaped(status);
    return false;
}

ChildExit ChildProcess::wait() {
    if (pid_ <= 0)
        return exit_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("lost track of " + name_ + ": " + std::strerror(errno));
    }
    reaped(status);
    return exit_;
}

ChildExit ChildProcess::stop(int signal) {
    if (running())
        ::kill(pid_, signal);
    // If running() has just reaped the child, this returns the stored exit without another
    // waitpid.
    return wait();
}

void ChildProcess::reaped(int status) {
    // Once reaped, the number may be given to another process, so it must not be signalled or
    // waited for again. An exit with status 3 is stored as code 3, signal 0; a death by SIGTERM as
    // code -1, signal 15.
    pid_ = -1;
    exit_.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    exit_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}
