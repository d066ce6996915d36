#pragma once

#include "quiz/sound_port.h"

#include <string>
#include <string_view>
#include <vector>

// Stands in for the sound layer: remembers what was asked to play, in order.
class RecordingPlayer : public quiz::SoundPort {
public:
    void play(std::string_view bareName) override { played.emplace_back(bareName); }
    std::vector<std::string> played;
};
