/*
 * A child is spawned, watched through /proc and reaped by its owner. A positive pid_ means a child
 * not yet reaped; running() and stop() both set it to -1 after reaping, so that later calls cannot
 * signal or read a process that has since been given the same number.
 */
#include "child_process.h"

#include "process_memory.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char **environ;

namespace bench {

namespace {

std::filesystem::path procDir(pid_t pid) {
    return std::filesystem::path("/proc") / std::to_string(pid);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &argv) {
    std::vector<std::string> args = argv;
    // These point into the strings of args, which must stay alive and unchanged until the spawn;
    // the list ends in a null pointer.
    std::vector<char *> pointers;
    for (std::string &arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    startedAt_ = Clock::now();
    // The error is the return value, not errno.
    if (const int error =
            posix_spawnp(&pid_, pointers[0], nullptr, nullptr, pointers.data(), environ)) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv.at(0) + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::stop() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // A signal to the benchmark can interrupt the wait, which is then taken up again.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

long ChildProcess::residentKiB() const {
    return pid_ > 0 ? procField(procDir(pid_) / "status", "VmRSS") : 0;
}

CpuUse ChildProcess::cpuUse() const {
    CpuUse use;
    if (pid_ <= 0)
        return use;
    // With an error code, a task folder that cannot be opened gives an empty loop rather than an
    // exception.
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(procDir(pid_) / "task", error)) {
        // schedstat: nanoseconds on the CPU, nanoseconds waiting to run, time slices.
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu)
            use.onCpu += std::chrono::nanoseconds(onCpu);
        use.wakeUps += procField(task.path() / "status", "voluntary_ctxt_switches");
    }
    return use;
}

} // namespace bench
