/*
 * Turns the words of the command line into a Request. longOptions builds the table that
 * getopt_long reads, and each answer either stores a value in the request, ends the parse at once
 * (help and version) or becomes an exception whose text comes from refusal. The words left over
 * are then taken as the output file and the text, or must be absent when a call-sign directory was
 * given. The parse runs on getopt's global variables, so two calls must not overlap in different
 * threads.
 */
#include "command_line.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <getopt.h>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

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
    "  --call-signs DIR  write every call sign of the quiz as DIR/<code>.wav, all ten or none\n"
    "  -h, --help        show this help\n"
    "  --version         show the version\n"
    "Options take their value as the next argument or after '='. '--' ends the options: text\n"
    "that starts with '-' goes after it. An existing OUTPUT must be a regular file.\n";

namespace {

struct NumericOption {
    const char *name;
    // A pointer to member lets one branch of the parser store into whichever setting the option
    // stands for.
    double morse::ToneSettings::*field;
};

// An entry's position is part of its getopt_long answer. Both users of the table take the position
// from here, so entries can be added or moved freely. The sample rate is kept apart because it
// must be a whole number.
constexpr NumericOption kNumericOptions[] = {
    {"wpm", &morse::ToneSettings::wpm},         {"farnsworth", &morse::ToneSettings::farnsworthWpm},
    {"tone", &morse::ToneSettings::toneHz},     {"rise", &morse::ToneSettings::riseMs},
    {"lead", &morse::ToneSettings::leadMs},     {"tail", &morse::ToneSettings::tailMs},
    {"volume", &morse::ToneSettings::volumeDb},
};

// getopt_long's answers for the options; a numeric option answers kFirstNumeric + its index.
enum : int { kHelp = 'h', kVersion = 256, kCallSigns, kRate, kFirstNumeric };

// The answers from 256 up lie beyond any character, so they cannot be mistaken for the letter of a
// short option.
std::vector<option> longOptions() {
    std::vector<option> options{{"help", no_argument, nullptr, kHelp},
                                {"version", no_argument, nullptr, kVersion},
                                {"call-signs", required_argument, nullptr, kCallSigns},
                                {"rate", required_argument, nullptr, kRate}};
    for (std::size_t i = 0; i < std::size(kNumericOptions); ++i) {
        options.push_back({kNumericOptions[i].name, required_argument, nullptr,
                           kFirstNumeric + static_cast<int>(i)});
    }
    // getopt_long has no length argument and stops at this all-zero entry.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// The whole text must be one finite number. "20x" stops before the x, so `end` falls short and it
// is refused; "inf" and "nan" do parse and are caught by isfinite. from_chars ignores the locale,
// so the decimal sign is a point everywhere.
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
    // The size is tested before the cast, since converting a double that int cannot hold is
    // undefined. Both "22050.0" and "2.205e4" pass as 22050.
    if (value != std::trunc(value) || std::abs(value) > 1e9) {
        throw std::invalid_argument(std::string(option) + " needs a whole number, not '" +
                                    std::string(text) + "'");
    }
    return static_cast<int>(value);
}

// The one line for an option getopt_long refused, from its optopt (the letter of an unknown
// short option; 0, or the answer of the long option, for a long one) and the last word it read.
std::string refusal(const std::vector<option> &options, int refused, std::string_view word,
                    bool missingValue) {
    // 'h' counts as a long option here: plain -h is accepted, so it is refused only as --help with
    // a value.
    const bool longOption = refused == 0 || refused >= kVersion || refused == kHelp;
    if (!longOption) {
        return "unknown option '-" + std::string(1, static_cast<char>(refused)) + "'";
    }
    // Cuts the dashes and any value: "--rat=5" gives "rat". Without '=' the length is npos - 2,
    // still far past the end, so substr takes the rest.
    const std::string_view name = word.substr(2, word.find('=') - 2);
    int matches = 0;
    // Counts by prefix because getopt_long accepts shortened names: "--t" fits both tone and tail
    // and is ambiguous. The closing entry has no name and is skipped.
    for (const option &o : options) {
        matches += o.name != nullptr && std::string_view(o.name).starts_with(name) ? 1 : 0;
    }
    const std::string quoted = "'--" + std::string(name) + "'";
    if (missingValue) {
        return "option " + quoted + " needs a value";
    }
    if (matches == 0) {
        return "unknown option " + quoted;
    }
    // A single match was recognised and not short of a value, so it was refused for having one, as
    // in "--help=x".
    return matches > 1 ? "option " + quoted + " is ambiguous"
                       : "option " + quoted + " takes no value";
}

} // namespace

Request parseCommandLine(int argc, char **argv) {
    Request request;
    const std::vector<option> options = longOptions();
    // getopt_long reorders the words so that the options come first; it does so on a copy.
    std::vector<char *> words(argv, argv + argc);
    words.push_back(nullptr);
    opterr = 0; // its own messages would not say where to look
    optind = 0; // starts afresh
    int answer = 0;
    // The leading ':' makes a missing value answer ':' instead of '?', which is how refusal learns
    // of it.
    while ((answer = getopt_long(argc, words.data(), ":h", options.data(), nullptr)) != -1) {
        const char *value = optarg;
        switch (answer) {
        case kHelp:
            request.help = true;
            return request;
        case kVersion:
            request.version = true;
            return request;
        case kCallSigns:
            request.callSignDir = value;
            break;
        case kRate:
            request.settings.sampleRate = parseWholeNumber("--rate", value);
            break;
        case '?':
        case ':':
            // optind has already moved past the refused long option, so the word before it is the
            // one to quote.
            throw std::invalid_argument(refusal(
                options, optopt, words[static_cast<std::size_t>(optind) - 1], answer == ':'));
        default: {
            // For --tone the answer is 261; less kFirstNumeric (259) that is index 2, the entry
            // for toneHz.
            const NumericOption &numeric =
                kNumericOptions[static_cast<std::size_t>(answer - kFirstNumeric)];
            request.settings.*numeric.field = parseNumber(std::string("--") + numeric.name, value);
        }
        }
    }
    // After the last option optind stands at the first other word. The range ends at argc to leave
    // out the null pointer, from which no string can be made.
    const std::vector<std::string> positional(words.begin() + optind, words.begin() + argc);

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
    // Separate words are joined by one space, so CQ DE and "CQ DE" give the same text.
    for (std::size_t i = 1; i < positional.size(); ++i) {
        request.text += (i > 1 ? " " : "") + positional[i];
    }
    return request;
}
