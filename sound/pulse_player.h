#pragma once

#include "sound/latest_only_player.h"
#include "sound/recording_store.h"

#include <memory>
#include <string>
#include <vector>

namespace sound {

// The program's player: recordings found the standard way (or in the given store), played
// through the desktop's audio server (PulseOutput) once begin() or the first play makes
// the output. The README's Architecture section follows a click from the window to here.
std::unique_ptr<LatestOnlyPlayer> makePulsePlayer(RecordingStore store = RecordingStore::standard(),
                                                  std::vector<std::string> preloads = {});

} // namespace sound
