#pragma once

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// How a child process ended.
struct ChildExit {
    int code = -1;  // its exit status; -1 when it did not exit normally
    int signal = 0; // the signal that ended it, if one did
};

// Files for a child's standard streams; an empty path leaves the stream as this process has it.
// Output goes to files rather than pipes, which could fill up and stall the child.
struct ChildStreams {
    std::filesystem::path input;
    std::filesystem::path output; // created or truncated
    std::filesystem::path error;  // created or truncated
};

// A program started with this process's environment, argv[0] looked up in PATH, no shell.
// One still running when this goes away is sent SIGTERM and reaped, so that a test or
// benchmark that fails leaves nothing behind.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const std::vector<std::string> &argv, const ChildStreams &streams = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // -1 once the child has been reaped.
    pid_t pid() const { return pid_; }
    // Reaps the child when it has ended.
    bool running();
    // Waits for the child to end by itself.
    ChildExit wait();
    // Sends the signal unless the child has ended already, then waits for it to end.
    ChildExit stop(int signal = SIGTERM);

private:
    void reaped(int status);

    std::string name_;
    pid_t pid_ = -1;
    ChildExit exit_;
};
