#pragma once

#include "core/sound_port.h"
#include "sound/latest_only_player.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

// Stands in for the player until the program is ready to pay for it: connecting to the audio
// server and decoding the recordings would otherwise compete with bringing the window up.
// The player is made by begin(), or by the first play if that comes sooner, and then warms
// its cache with the given recordings. For the calling thread only.
class DeferredPlayer : public quiz::SoundPort {
public:
    using Factory = std::function<std::unique_ptr<LatestOnlyPlayer>()>;

    DeferredPlayer(Factory factory, std::vector<std::string> preloads);

    void begin();
    void play(std::string_view bareName) override;

private:
    Factory factory_;
    std::vector<std::string> preloads_;
    std::unique_ptr<LatestOnlyPlayer> player_;
};

} // namespace sound
