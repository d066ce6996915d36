#include "call_signs.h"
#include "command_line.h"
#include "held_signals.h"
#include "morse/morse_audio.h"
#include "morse/wav_writer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

constexpr int kUsageError = 2;
constexpr int kRenderError = 1;

// What was asked for on standard output; a write that fails (a full disk, a closed pipe) fails
// the run, since the answer was not given.
void print(const std::string &text) {
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
        throw std::runtime_error(std::string("cannot write to standard output: ") +
                                 std::strerror(errno));
    }
}

int run(const Request &request) {
    if (request.help) {
        print(kUsage);
    } else if (request.version) {
        print("morse-wav (morsequiz) " MORSEQUIZ_VERSION "\n");
    } else if (!request.callSignDir.empty()) {
        writeCallSigns(request.callSignDir, request.settings);
    } else {
        const HeldSignals held;
        morse::writeWav(request.output, morse::renderText(request.text, request.settings),
                        request.settings.sampleRate);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Past a file-size limit a write then fails (EFBIG) and takes the error path, which removes
    // the temporary file and says why, rather than the limit's signal ending the run half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    Request request;
    try {
        request = parseCommandLine(argc, argv);
    } catch (const std::invalid_argument &error) {
        std::cerr << "morse-wav: " << error.what() << " (see morse-wav --help)\n";
        return kUsageError;
    }
    try {
        return run(request);
    } catch (const std::exception &error) {
        std::cerr << "morse-wav: " << error.what() << '\n';
        return kRenderError;
    }
}
