#include "command_line.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string_view>

const char *const kUsage =
    "Usage: morse-wav [OPTIONS] OUTPUT.wav TEXT...\n"
    "       morse-wav [OPTIONS] --call-signs DIR\n"
    "Renders text as International Morse code to a 16-bit PCM mono WAV file.\n"
    "\n"
    "  --wpm N           character speed in words per minute, 5 to 60 (default 20)\n"
    "  --farnsworth N    overall speed with wider gaps, 0 = off (default 0)\n"
    "  --tone HZ         tone frequency (default 700)\n"
    "  --rate HZ         sample rate (default 22050)\n"
    "  --rise MS         rise and fall time of each element (default 5)\n"
    "  --lead MS         silence before the first element (default 50)\n"
    "  --tail MS         silence after the last element (default 300)\n"
    "  --volume DB       peak level in dBFS (default -3)\n"
    "  --call-signs DIR  write every call sign of the quiz as DIR/<code>.wav\n"
    "  --help            show this help\n"
    "Options take their value as the next argument or after '='; '--' ends the options.\n";

namespace {

double parseNumber(std::string_view option, std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        throw std::invalid_argument(std::string(option) + " needs a number, not '" +
                                    std::string(text) + "'");
    }
    return value;
}

int parseWholeNumber(std::string_view option, std::string_view text) {
    const double value = parseNumber(option, text);
    if (value != std::trunc(value) || std::abs(value) > 1e9) {
        throw std::invalid_argument(std::string(option) + " needs a whole number, not '" +
                                    std::string(text) + "'");
    }
    return static_cast<int>(value);
}

// Stores the value of a numeric option; false when the name is not one.
bool setNumericOption(morse::ToneSettings &s, std::string_view name, std::string_view value) {
    struct NumericOption {
        std::string_view name;
        double morse::ToneSettings::*field;
    };
    static constexpr NumericOption kOptions[] = {
        {"--wpm", &morse::ToneSettings::wpm},
        {"--farnsworth", &morse::ToneSettings::farnsworthWpm},
        {"--tone", &morse::ToneSettings::toneHz},
        {"--rise", &morse::ToneSettings::riseMs},
        {"--lead", &morse::ToneSettings::leadMs},
        {"--tail", &morse::ToneSettings::tailMs},
        {"--volume", &morse::ToneSettings::volumeDb},
    };
    for (const NumericOption &option : kOptions) {
        if (option.name == name) {
            s.*option.field = parseNumber(name, value);
            return true;
        }
    }
    if (name == "--rate") {
        s.sampleRate = parseWholeNumber(name, value);
        return true;
    }
    return false;
}

} // namespace

Request parseCommandLine(const std::vector<std::string> &arguments) {
    Request request;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || !argument.starts_with("--")) {
            positional.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help") {
            request.help = true;
            return request;
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw std::invalid_argument(std::string(name) + " needs a value");
        }
        if (name == "--call-signs") {
            request.callSignDir = value;
        } else if (!setNumericOption(request.settings, name, value)) {
            throw std::invalid_argument("unknown option '" + std::string(name) + "'");
        }
    }

    if (!request.callSignDir.empty()) {
        if (!positional.empty()) {
            throw std::invalid_argument("--call-signs takes no output file or text");
        }
        return request;
    }
    if (positional.size() < 2) {
        throw std::invalid_argument("need an output file and the text to send");
    }
    request.output = positional.front();
    for (std::size_t i = 1; i < positional.size(); ++i) {
        request.text += (i > 1 ? " " : "") + positional[i];
    }
    return request;
}
