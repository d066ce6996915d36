#pragma once

#include "sound/pulse_output.h"
#include "sound/queued_player.h"

#include <chrono>

namespace sound {

// The program's player: finds recordings the standard way and plays them
// through the desktop's audio server.
class PulsePlayer : public QueuedPlayer {
public:
    PulsePlayer();
    // A server that is not there is asked again no more often than reconnectInterval.
    explicit PulsePlayer(SoundLocator locator, std::chrono::milliseconds reconnectInterval =
                                                   PulseOutput::kReconnectInterval);
};

} // namespace sound
