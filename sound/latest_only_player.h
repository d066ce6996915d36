#pragma once

#include "core/sound_port.h"
#include "sound/recording_store.h"
#include "sound/sound_output.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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
// that comes sooner; the loader then warms the store with the given recordings. begin()
// and play() are for one thread, the one that made the player.
class LatestOnlyPlayer : public quiz::SoundPort {
public:
    using OutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

    LatestOnlyPlayer(RecordingStore store, OutputFactory makeOutput,
                     std::vector<std::string> preloads = {});
    ~LatestOnlyPlayer() override;
    LatestOnlyPlayer(const LatestOnlyPlayer &) = delete;
    LatestOnlyPlayer &operator=(const LatestOnlyPlayer &) = delete;

    void begin();
    void play(std::string_view bareName) override;

private:
    void startLoader();
    void queuePreloads();
    void run();
    void playNow(const std::string &name, std::uint64_t generation);
    void cannotPlay(std::string_view name, LoadError error);
    LoadResult load(const std::string &name, const std::function<void()> &beforeRead);
    void preloadNow(const std::string &name);
    bool superseded(std::uint64_t generation);

    OutputFactory makeOutput_;
    std::vector<std::string> preloads_;
    RecordingStore store_;                // loader thread only
    std::unique_ptr<SoundOutput> output_; // made before the loader starts, then its own
    bool prepared_ = false;               // loader thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::string> pendingPlay_;
    std::deque<std::string> pendingPreloads_;
    std::uint64_t generation_ = 0;
    bool quitting_ = false;

    std::thread loader_;
};

} // namespace sound
