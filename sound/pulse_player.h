#pragma once

#include "sound/latest_only_player.h"

#include <memory>

namespace sound {

// The program's player: recordings found the standard way (or through the given locator),
// played through the desktop's audio server.
//
// From a click to a sound, and the thread each step runs on:
//   GUI thread     TSDIAppForm::Button1Click -> quiz::Quiz::answer -> SoundPort::play
//                  (DeferredPlayer, then LatestOnlyPlayer::play, which leaves a note and returns)
//   loader thread  LatestOnlyPlayer::playNow -> SoundLocator::locate -> RecordingCache::load
//                  (a read only the first time) -> PulseOutput::start, which asks the
//                  server to flush what plays
//   libpulse loop  PulseOutput::onFlushed -> feed (pa_stream_write), then onWritable feeds
//                  the rest as the server takes it
std::unique_ptr<LatestOnlyPlayer> makePulsePlayer(SoundLocator locator = SoundLocator::standard());

} // namespace sound
