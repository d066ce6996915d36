#pragma once

#include "morse/morse_audio.h"

#include <string>
#include <vector>

// What one run of morse-wav was asked to do.
struct Request {
    morse::ToneSettings settings;
    bool help = false;
    std::string callSignDir; // set: write the quiz's call signs there instead of one text
    std::string output;
    std::string text;
};

// Throws std::invalid_argument with a one-line message on a malformed command line.
Request parseCommandLine(const std::vector<std::string> &arguments);

extern const char *const kUsage;
