/*
 * Runs stress-ng as a child for the life of a CpuLoad and shares its process id with a signal
 * handler through one global, so only one CpuLoad may live at a time.
 */
#include "cpu_load.h"

#include <csignal>
#include <string>
#include <vector>

namespace bench {

namespace {

volatile sig_atomic_t stressPid = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void stopStressAndDie(int signal) {
    if (stressPid > 0)
        ::kill(pid_t(stressPid), SIGTERM); // stress-ng stops its workers itself
    // The default action goes back first, so that the raised signal ends the process instead of
    // calling this handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

CpuLoad::CpuLoad(int cores, std::chrono::seconds atMost)
    : stress_(std::make_unique<ChildProcess>(
          std::vector<std::string>{"stress-ng", "--quiet", "--cpu", std::to_string(cores),
                                   "--timeout", std::to_string(atMost.count()) + "s"})) {
    stressPid = stress_->pid();
    for (const int signal : kStopSignals)
        std::signal(signal, stopStressAndDie);
}

CpuLoad::~CpuLoad() {
    for (const int signal : kStopSignals)
        std::signal(signal, SIG_DFL);
    stressPid = 0;
    stress_->stop();
}

} // namespace bench
