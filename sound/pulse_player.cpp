/*
 * Moves the store and the preload names into a new LatestOnlyPlayer, with a factory that makes a
 * PulseOutput per call.
 */
#include "sound/pulse_player.h"

#include "sound/pulse_output.h"

#include <utility>

namespace sound {

std::unique_ptr<LatestOnlyPlayer> makePulsePlayer(RecordingStore store,
                                                  std::vector<std::string> preloads) {
    return std::make_unique<LatestOnlyPlayer>(
        std::move(store), [] { return std::make_unique<PulseOutput>(); }, std::move(preloads));
}

} // namespace sound
