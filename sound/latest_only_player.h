#pragma once

#include "quiz/sound_port.h"
#include "sound/recording_store.h"
#include "sound/sound_output.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sound {

// The quiz's sound port, whose play() only leaves a note for its loader thread, so the
// caller never waits on a disk or the audio server. Plays that pile up while the loader is
// busy collapse into the newest one.
//
// Connecting to the audio server and decoding the recordings would compete with bringing
// the window up, so the output and the loader are made by begin(), or by the first play if
// that comes sooner; a second thread then warms the store with the given recordings, so a
// press never waits behind the reading of another recording. begin() and play() are for
// one thread, the one that made the player.
class LatestOnlyPlayer : public quiz::SoundPort {
public:
    using OutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

    // How long the player's end waits for its threads. A read that hangs, as on a stalled
    // network folder, must not keep the program alive once its window has closed: a thread
    // still busy then is left to end on its own, and what it uses goes with it.
    static constexpr std::chrono::milliseconds kEndWait{1000};

    LatestOnlyPlayer(RecordingStore store, OutputFactory makeOutput,
                     std::vector<std::string> preloads = {});
    ~LatestOnlyPlayer() override;
    LatestOnlyPlayer(const LatestOnlyPlayer &) = delete;
    LatestOnlyPlayer &operator=(const LatestOnlyPlayer &) = delete;

    void begin();
    void play(std::string_view bareName) override;

private:
    // What the threads share; each holds it, so it outlives a player that left one behind.
    struct Shared;

    void start();
    void queuePreloads();

    OutputFactory makeOutput_;
    std::vector<std::string> preloads_;
    std::shared_ptr<Shared> shared_;
    std::thread loader_;
    std::thread warmer_;
};

} // namespace sound
