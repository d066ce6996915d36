#include "call_signs.h"
#include "command_line.h"
#include "held_signals.h"
#include "morse/morse_audio.h"
#include "morse/wav_io.h"

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;
constexpr int kRenderError = 1;

int run(const Request &request) {
    if (request.help) {
        std::cout << kUsage;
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
    Request request;
    try {
        request = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
