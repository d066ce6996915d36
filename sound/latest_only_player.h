#pragma once

#include "core/sound_port.h"
#include "sound/recording_cache.h"
#include "sound/sound_locator.h"
#include "sound/sound_output.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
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
// caller never waits on a disk or the audio server. Plays that pile up while
// the loader is busy collapse into the newest one.
class LatestOnlyPlayer : public quiz::SoundPort {
public:
    LatestOnlyPlayer(SoundLocator locator, std::unique_ptr<SoundOutput> output,
                     RecordingCache cache = RecordingCache());
    ~LatestOnlyPlayer() override;
    LatestOnlyPlayer(const LatestOnlyPlayer &) = delete;
    LatestOnlyPlayer &operator=(const LatestOnlyPlayer &) = delete;

    void play(std::string_view bareName) override;
    // Decodes these recordings in the background so their first play is quick.
    void preload(const std::vector<std::string> &bareNames);

private:
    void run();
    void playNow(const std::string &name, std::uint64_t generation);
    void cannotPlay(std::string_view name, LoadError error);
    LoadResult load(const std::filesystem::path &path, const std::function<void()> &beforeRead);
    void preloadNow(const std::string &name);
    bool superseded(std::uint64_t generation);

    SoundLocator locator_;
    std::unique_ptr<SoundOutput> output_;
    RecordingCache cache_;  // loader thread only
    bool prepared_ = false; // loader thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::string> pendingPlay_;
    std::deque<std::string> pendingPreloads_;
    std::uint64_t generation_ = 0;
    bool quitting_ = false;

    std::thread loader_; // last: starts once everything above exists
};

} // namespace sound
