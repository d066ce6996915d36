/*
 * Each play() starts a paplay process and returns while it runs, so recordings can overlap; stop()
 * and the destructor share one wait that collects them.
 */
#include "paplay_beside.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

PaplayBeside::PaplayBeside(const std::filesystem::path &file)
    : capture_(file, "PULSE_SECOND_MONITOR") {}

PaplayBeside::~PaplayBeside() {
    waitForPaplay();
}

void PaplayBeside::play(const std::filesystem::path &recording) {
    const char *sink = std::getenv("PULSE_SECOND_SINK");
    if (!sink)
        throw std::runtime_error("PULSE_SECOND_SINK is not set: run under pulse-rig.sh "
                                 "--second-sink");
    players_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"paplay", std::string("--device=") + sink, recording.string()}));
}

std::vector<float> PaplayBeside::stop() {
    // The capture must outlast the players, or the end of a recording would be missing.
    const bool played = waitForPaplay();
    std::vector<float> heard = capture_.stop();
    if (!played)
        throw std::runtime_error("paplay could not play a recording beside the program");
    return heard;
}

bool PaplayBeside::waitForPaplay() {
    bool played = true;
    // &= does not short-circuit: after one failure the rest are still waited for.
    for (const auto &player : players_)
        played &= player->wait().code == 0;
    // Lets the destructor's wait after stop() find nothing left.
    players_.clear();
    return played;
}
