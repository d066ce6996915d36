#pragma once

#include "sound/pulse_output.h"
#include "sound/queued_player.h"

namespace sound {

// The program's player: finds recordings the standard way and plays them
// through the desktop's audio server.
class PulsePlayer : public QueuedPlayer {
public:
    PulsePlayer();
    explicit PulsePlayer(SoundLocator locator);
};

} // namespace sound
