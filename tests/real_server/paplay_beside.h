#pragma once

#include "child_process.h"
#include "monitor_capture.h"

#include <filesystem>
#include <memory>
#include <vector>

// paplay playing recordings on the rig's second sink (PULSE_SECOND_SINK, --second-sink), each
// at the moment the program is asked to play it, captured apart from the program's sink: what
// the server does to any client, for the program's recordings to be judged against.
class PaplayBeside {
public:
    // Starts capturing the second sink's monitor into FILE.
    explicit PaplayBeside(const std::filesystem::path &file);
    ~PaplayBeside();
    PaplayBeside(const PaplayBeside &) = delete;
    PaplayBeside &operator=(const PaplayBeside &) = delete;

    void play(const std::filesystem::path &recording);
    // Waits until paplay has played all it was given, then ends the capture and gives it.
    // Throws std::runtime_error when paplay could not play a recording.
    std::vector<float> stop();

private:
    bool waitForPaplay();

    MonitorCapture capture_;
    std::vector<std::unique_ptr<ChildProcess>> players_;
};
