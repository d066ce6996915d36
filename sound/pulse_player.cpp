#include "sound/pulse_player.h"

namespace sound {

PulsePlayer::PulsePlayer() : PulsePlayer(SoundLocator::standard()) {}

PulsePlayer::PulsePlayer(SoundLocator locator)
    : QueuedPlayer(std::move(locator), std::make_unique<PulseOutput>()) {}

} // namespace sound
