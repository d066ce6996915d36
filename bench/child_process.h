#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// How much a process, all its threads together, has run so far.
struct CpuUse {
    std::chrono::nanoseconds onCpu{0};
    long wakeUps = 0; // voluntary context switches: each is a sleep the thread woke from
};

// A program started by the benchmark, stopped (SIGTERM, then reaped) when this goes away.
class ChildProcess {
public:
    // Starts argv[0] (looked up in PATH) with the benchmark's environment. Throws
    // std::runtime_error when it cannot be started.
    explicit ChildProcess(const std::vector<std::string> &argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return pid_; }
    // Taken just before the process was created.
    Clock::time_point startedAt() const { return startedAt_; }
    bool running();
    void stop();

    // Resident set size in KiB (VmRSS); 0 once the process is gone.
    long residentKiB() const;
    CpuUse cpuUse() const;

private:
    pid_t pid_ = -1;
    Clock::time_point startedAt_;
};

} // namespace bench
