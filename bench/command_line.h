#pragma once

#include <functional>
#include <string>

namespace bench {

// The number after the flag at argv[i], which moves i on to it. Throws std::invalid_argument
// when it is missing, not a number or outside low..high.
double numberAfter(int argc, char **argv, int &i, double low, double high);

// The idle pauses a benchmark takes between events: --idle-rounds N and --idle-seconds S.
struct IdleOptions {
    int rounds = 5;
    double seconds = 10;
    // Reads argv[i] when it is one of the two flags (moving i on to its value); false otherwise.
    bool take(int argc, char **argv, int &i);
};

// The source that records what the rig's sink plays; throws std::runtime_error outside the rig.
const char *rigMonitor();

// Runs a benchmark's body and gives its exit status: 0, 2 after std::invalid_argument (bad
// arguments), 1 after any other failure; a failure prints one line "name: what" to stderr.
int runBenchmark(const char *name, const std::function<void()> &body);

// A benchmark's whole main: a Session made of the options parse() reads from the command
// line and the rig's monitor, run.
template <class Session, class Parse>
int runSession(const char *name, int argc, char **argv, Parse parse) {
    return runBenchmark(name, [&] {
        // Sessions keep a reference to their options, so these outlive the session.
        const auto options = parse(argc, argv);
        Session session(options, rigMonitor());
        session.run();
    });
}

} // namespace bench
