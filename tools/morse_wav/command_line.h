#pragma once

#include "morse/morse_audio.h"

#include <string>

// What one run of morse-wav was asked to do.
struct Request {
    morse::ToneSettings settings;
    bool help = false;
    bool version = false;
    std::string callSignDir; // set: write the quiz's call signs there instead of one text
    std::string output;
    std::string text;
};

// Reads the command line as a GNU tool does, with getopt_long: options before or after the
// other words, up to "--". Throws std::invalid_argument with a one-line message on a malformed
// command line.
Request parseCommandLine(int argc, char **argv);

extern const char *const kUsage;
