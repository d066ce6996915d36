#include "sound/latest_only_player.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace sound {

namespace {

void report(std::string_view name, LoadError error) {
    const std::string_view why = describe(error);
    std::fprintf(stderr, "sound: cannot play \"%.*s\": %.*s\n", static_cast<int>(name.size()),
                 name.data(), static_cast<int>(why.size()), why.data());
}

} // namespace

LatestOnlyPlayer::LatestOnlyPlayer(RecordingStore store, OutputFactory makeOutput,
                                   std::vector<std::string> preloads)
    : makeOutput_(std::move(makeOutput)), preloads_(std::move(preloads)), store_(std::move(store)) {
}

LatestOnlyPlayer::~LatestOnlyPlayer() {
    if (!loader_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_one();
    loader_.join();
}

void LatestOnlyPlayer::begin() {
    if (loader_.joinable())
        return;
    startLoader();
    queuePreloads();
}

void LatestOnlyPlayer::play(std::string_view bareName) {
    const bool first = !loader_.joinable();
    if (first)
        startLoader();
    {
        std::lock_guard lock(mutex_);
        pendingPlay_.emplace(bareName);
        ++generation_;
    }
    wake_.notify_one();
    // Queued after the press, so a press before begin() waits for no warming read.
    if (first)
        queuePreloads();
}

void LatestOnlyPlayer::startLoader() {
    output_ = makeOutput_();
    loader_ = std::thread(&LatestOnlyPlayer::run, this);
}

void LatestOnlyPlayer::queuePreloads() {
    {
        std::lock_guard lock(mutex_);
        pendingPreloads_.insert(pendingPreloads_.end(), preloads_.begin(), preloads_.end());
    }
    wake_.notify_one();
}

bool LatestOnlyPlayer::superseded(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    return generation != generation_ || quitting_;
}

void LatestOnlyPlayer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quitting_ || pendingPlay_ || !pendingPreloads_.empty(); });
        if (quitting_)
            return;
        // A play always goes before warming the cache.
        if (pendingPlay_) {
            const std::string name = std::move(*pendingPlay_);
            pendingPlay_.reset();
            const std::uint64_t generation = generation_;
            lock.unlock();
            // Nothing above this thread catches: what load() lets through would end
            // the program.
            try {
                playNow(name, generation);
            } catch (...) {
                cannotPlay(name, LoadError::Failed);
            }
        } else {
            const std::string name = std::move(pendingPreloads_.front());
            pendingPreloads_.pop_front();
            lock.unlock();
            try {
                preloadNow(name);
            } catch (...) {
                // Nothing to say yet: a play of this recording reads it again and says why.
            }
        }
        lock.lock();
    }
}

void LatestOnlyPlayer::playNow(const std::string &name, std::uint64_t generation) {
    // Reading a big file takes a while; the old sound must not go on meanwhile.
    const LoadResult loaded = load(name, [this] { output_->stop(); });
    // A newer play came in while this one was read: that one wins.
    if (superseded(generation))
        return;
    if (!loaded.recording) {
        cannotPlay(name, loaded.error);
        return;
    }
    prepared_ = true;
    output_->start(loaded.recording);
}

void LatestOnlyPlayer::cannotPlay(std::string_view name, LoadError error) {
    report(name, error);
    output_->alert();
}

// A large recording may not fit in memory, and a decoder may throw: that recording
// cannot be played, and the next play goes on as usual.
LoadResult LatestOnlyPlayer::load(const std::string &name,
                                  const std::function<void()> &beforeRead) {
    try {
        return store_.load(name, beforeRead);
    } catch (const std::bad_alloc &) {
        return {nullptr, LoadError::OutOfMemory};
    } catch (const std::exception &) {
        return {nullptr, LoadError::Failed};
    }
}

void LatestOnlyPlayer::preloadNow(const std::string &name) {
    const LoadResult loaded = load(name, {});
    if (loaded.recording && !prepared_) {
        prepared_ = true;
        output_->prepare(loaded.recording->layout);
    }
}

} // namespace sound
