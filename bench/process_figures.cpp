/*
 * Reads a process's memory, CPU time and sleep counts from its /proc/PID files, afresh on each
 * call and with no state kept between calls. The status figures go through procField, for the
 * process as a whole or for one thread at a time. smaps needs its own parser, because an Rss line
 * there belongs to the mapping header that came before it. A file that cannot be opened counts as
 * zero or gives an empty map.
 */
#include "process_figures.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace bench {

namespace {

std::filesystem::path procFile(pid_t pid, const char *name) {
    return std::filesystem::path("/proc") / std::to_string(pid) / name;
}

// The deleted suffix goes first, so that "/memfd:pool (deleted)" ends up as "memfd:pool". Files of
// the same name in different directories share a group.
std::string mappingGroup(std::string path) {
    if (path.empty())
        return "[anon]";
    if (const auto deleted = path.rfind(" (deleted)"); deleted != std::string::npos)
        path.erase(deleted);
    if (path.rfind("/memfd:", 0) == 0)
        return path.substr(1);
    if (path.rfind("/dev/shm/", 0) == 0)
        return "/dev/shm";
    if (path.front() == '/')
        return std::filesystem::path(path).filename().string();
    return path; // [heap], [stack], [vdso], ...
}

} // namespace

long procField(const std::filesystem::path &file, const std::string &field) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The colon keeps a longer name with the same beginning from matching. stol skips the
        // blanks before the number and stops at the unit after it.
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

long residentKiB(pid_t pid) {
    return pid > 0 ? procField(procFile(pid, "status"), "VmRSS") : 0;
}

CpuUse cpuUse(pid_t pid) {
    CpuUse use;
    if (pid <= 0)
        return use;
    std::error_code error;
    // With the error code, a missing task directory gives an empty loop, not an exception.
    for (const auto &task : std::filesystem::directory_iterator(procFile(pid, "task"), error)) {
        // schedstat: nanoseconds on the CPU, nanoseconds waiting to run, time slices.
        std::ifstream schedstat(task.path() / "schedstat");
        long long onCpu = 0;
        if (schedstat >> onCpu)
            use.onCpu += std::chrono::nanoseconds(onCpu);
        use.wakeUps += procField(task.path() / "status", "voluntary_ctxt_switches");
    }
    return use;
}

MemoryBreakdown memoryBreakdown(pid_t pid) {
    // The kernel keeps these three, which add up to VmRSS, in status, not in smaps_rollup.
    const std::filesystem::path status = procFile(pid, "status");
    return {procField(status, "RssAnon"), procField(status, "RssFile"),
            procField(status, "RssShmem")};
}

std::map<std::string, long> residentByMapping(pid_t pid) {
    std::map<std::string, long> resident;
    std::ifstream in(procFile(pid, "smaps"));
    std::string group;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.empty())
            continue;
        // A header's first word is an address range, with no colon at its end.
        if (first.back() != ':') {
            // A mapping's header: range, permissions, offset, device, inode, then the path.
            std::string skipped;
            for (int i = 0; i < 4; ++i)
                fields >> skipped;
            std::string path;
            std::getline(fields >> std::ws, path);
            group = mappingGroup(path);
        } else if (first == "Rss:") {
            long kiB = 0;
            fields >> kiB;
            // One file usually has several mappings, so their sizes add up.
            resident[group] += kiB;
        }
    }
    return resident;
}

} // namespace bench
