#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/types.h>

namespace bench {

// The number after "Field:" in a /proc file of such lines (status); 0 when absent.
long procField(const std::filesystem::path &file, const std::string &field);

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
