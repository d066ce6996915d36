#include "sound/pulse_player.h"

#include "sound/pulse_output.h"

#include <utility>

namespace sound {

std::unique_ptr<LatestOnlyPlayer> makePulsePlayer(SoundLocator locator) {
    return std::make_unique<LatestOnlyPlayer>(std::move(locator), std::make_unique<PulseOutput>());
}

} // namespace sound
