#include "sound/pulse_player.h"

namespace sound {

PulsePlayer::PulsePlayer() : PulsePlayer(SoundLocator::standard()) {}

PulsePlayer::PulsePlayer(SoundLocator locator, std::chrono::milliseconds reconnectInterval)
    : QueuedPlayer(std::move(locator), std::make_unique<PulseOutput>(reconnectInterval)) {}

} // namespace sound
