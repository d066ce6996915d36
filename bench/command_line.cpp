/*
 * Turns command-line words into checked numbers, and a benchmark's exceptions into an exit status.
 * Bad arguments are thrown as std::invalid_argument, which runBenchmark() tells apart from other
 * failures, so parsing has to happen inside the body it is given.
 */
#include "command_line.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace bench {

namespace {

// %g drops trailing zeros, so a limit reads 600 where std::to_string would give 600.000000.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

double numberAfter(int argc, char **argv, int &i, double low, double high) {
    const std::string flag = argv[i];
    if (i + 1 >= argc)
        throw std::invalid_argument(flag + " needs a value");
    const std::string text = argv[++i];
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception &) {
    }
    // Text left over after the number is refused: 5x uses 1 of 2 characters. The range test is a
    // negated one so that NaN, which compares false with both limits, fails too.
    if (used != text.size() || !(value >= low && value <= high))
        throw std::invalid_argument(flag + " must be a number from " + shortNumber(low) + " to " +
                                    shortNumber(high));
    return value;
}

bool IdleOptions::take(int argc, char **argv, int &i) {
    const std::string arg = argv[i];
    if (arg == "--idle-rounds")
        rounds = int(numberAfter(argc, argv, i, 0, 100));
    else if (arg == "--idle-seconds")
        seconds = numberAfter(argc, argv, i, 0.1, 600);
    else
        return false;
    return true;
}

const char *rigMonitor() {
    const char *monitor = std::getenv("PULSE_MONITOR");
    if (!monitor)
        throw std::runtime_error("PULSE_MONITOR is not set: run under pulse-rig.sh --xvfb");
    return monitor;
}

int runBenchmark(const char *name, const std::function<void()> &body) {
    // std::invalid_argument is itself a std::exception, so its handler has to come first for
    // status 2 to be given.
    try {
        body();
        return 0;
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 2;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 1;
    }
}

} // namespace bench
