#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

namespace bench {

// The number after "Field:" in a /proc file of such lines (status); 0 when absent.
long procField(const std::filesystem::path &file, const std::string &field);

// Resident set size in KiB (VmRSS); 0 once the process is gone.
long residentKiB(pid_t pid);

// How much a process, all its threads together, has run so far.
struct CpuUse {
    std::chrono::nanoseconds onCpu{0};
    long wakeUps = 0; // voluntary context switches: each is a sleep the thread woke from
};

CpuUse cpuUse(pid_t pid);

// What a process's resident memory is, in KiB (/proc/PID/status).
struct MemoryBreakdown {
    long anonKiB = 0;
    long fileKiB = 0;
    long shmemKiB = 0;
};

MemoryBreakdown memoryBreakdown(pid_t pid);

// Resident KiB by what is mapped (/proc/PID/smaps): "[heap]", "[anon]" for anonymous
// mappings, each file by its name (libraries, fonts), "memfd:NAME" and "/dev/shm" for shared
// memory.
std::map<std::string, long> residentByMapping(pid_t pid);

} // namespace bench
