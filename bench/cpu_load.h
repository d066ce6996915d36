#pragma once

#include "child_process.h"

#include <chrono>
#include <memory>

namespace bench {

// Keeps every core busy (stress-ng --cpu, one worker a core) while it lives. stress-ng is
// stopped when this goes away, and also when the benchmark is interrupted or terminated; a time
// limit given to stress-ng itself ends it should the benchmark be killed outright.
class CpuLoad {
public:
    // Throws std::runtime_error when stress-ng cannot be started.
    CpuLoad(int cores, std::chrono::seconds atMost);
    ~CpuLoad();
    CpuLoad(const CpuLoad &) = delete;
    CpuLoad &operator=(const CpuLoad &) = delete;

private:
    std::unique_ptr<ChildProcess> stress_;
};

} // namespace bench
