#pragma once

#include "sound/recording.h"

#include <memory>

namespace sound {

// Where decoded recordings go to be heard. Calls come from one thread, the
// player's loader; none may wait on the audio server.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Cuts off whatever plays and plays this recording from its start.
    virtual void start(std::shared_ptr<const Recording> recording) = 0;
    // Cuts off whatever plays.
    virtual void stop() = 0;
    // Cuts off whatever plays and sounds the desktop's alert, if it has one.
    virtual void alert() = 0;
    // A hint that recordings of this layout will follow, so the way to the
    // server can be made ready before the first one is wanted.
    virtual void prepare(const SampleLayout &layout) = 0;
};

} // namespace sound
