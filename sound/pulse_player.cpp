#include "pulse_player.h"

#include "pulse_output.h"

namespace sound {

PulsePlayer::PulsePlayer() : PulsePlayer(SoundLocator::standard()) {}

PulsePlayer::PulsePlayer(SoundLocator locator)
    : QueuedPlayer(std::move(locator), std::make_unique<PulseOutput>()) {}

} // namespace sound
