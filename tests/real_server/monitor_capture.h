#pragma once

#include "child_process.h"

#include <filesystem>
#include <memory>
#include <vector>

// Records what the rig's null sink plays (PULSE_MONITOR, or the monitor the
// variable named holds) to a WAV file with parecord, from construction until
// stop(). Throws std::runtime_error when recording cannot start.
class MonitorCapture {
public:
    static constexpr int kRate = 44100;

    explicit MonitorCapture(std::filesystem::path file,
                            const char *monitorVariable = "PULSE_MONITOR");
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture &) = delete;
    MonitorCapture &operator=(const MonitorCapture &) = delete;

    // Ends the recording and gives it, mono, full scale 1.0.
    std::vector<float> stop();
    // What it holds so far, while it goes on, the same way.
    std::vector<float> soFar() const;

private:
    void end();

    std::filesystem::path file_;
    std::unique_ptr<ChildProcess> parecord_;
};
