#include "sound/latest_only_player.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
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

struct LatestOnlyPlayer::Shared {
    explicit Shared(RecordingStore recordings) : store(std::move(recordings)) {}

    // The loader plays; the warmer reads the preloads and hands the first layout it finds to
    // the loader, so the output hears from one thread alone.
    void loaderRun();
    void warmerRun();
    void playNow(const std::string &name, std::uint64_t generation);
    void cannotPlay(std::string_view name, LoadError error);
    LoadResult load(const std::string &name, const std::function<void()> &beforeRead);
    bool superseded(std::uint64_t generation);
    // Runs a thread's loop, then tells the player's end it is over.
    void run(void (Shared::*loop)());

    RecordingStore store;                // its own lock
    std::unique_ptr<SoundOutput> output; // made before the threads start, then the loader's
    bool prepared = false;               // loader only

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::optional<std::string> pendingPlay;
    std::deque<std::string> pendingPreloads;
    std::optional<SampleLayout> pendingPrepare;
    bool layoutFound = false;
    std::uint64_t generation = 0;
    bool quitting = false;
    int running = 0;
};

LatestOnlyPlayer::LatestOnlyPlayer(RecordingStore store, OutputFactory makeOutput,
                                   std::vector<std::string> preloads)
    : makeOutput_(std::move(makeOutput)), preloads_(std::move(preloads)),
      shared_(std::make_shared<Shared>(std::move(store))) {}

LatestOnlyPlayer::~LatestOnlyPlayer() {
    if (!loader_.joinable())
        return;
    std::unique_lock lock(shared_->mutex);
    shared_->quitting = true;
    shared_->wake.notify_all();
    const bool ended =
        shared_->ended.wait_for(lock, kEndWait, [this] { return shared_->running == 0; });
    lock.unlock();
    for (std::thread *thread : {&loader_, &warmer_}) {
        if (ended)
            thread->join();
        else
            thread->detach();
    }
}

void LatestOnlyPlayer::begin() {
    if (loader_.joinable())
        return;
    start();
    queuePreloads();
}

void LatestOnlyPlayer::play(std::string_view bareName) {
    const bool first = !loader_.joinable();
    if (first)
        start();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pendingPlay.emplace(bareName);
        ++shared_->generation;
    }
    shared_->wake.notify_all();
    if (first)
        queuePreloads();
}

void LatestOnlyPlayer::start() {
    shared_->output = makeOutput_();
    shared_->running = 2;
    // Each thread holds what it uses, should the player go before it ends.
    loader_ = std::thread([shared = shared_] { shared->run(&Shared::loaderRun); });
    warmer_ = std::thread([shared = shared_] { shared->run(&Shared::warmerRun); });
}

void LatestOnlyPlayer::queuePreloads() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pendingPreloads.insert(shared_->pendingPreloads.end(), preloads_.begin(),
                                        preloads_.end());
    }
    shared_->wake.notify_all();
}

void LatestOnlyPlayer::Shared::run(void (Shared::*loop)()) {
    (this->*loop)();
    std::lock_guard lock(mutex);
    --running;
    ended.notify_all();
}

bool LatestOnlyPlayer::Shared::superseded(std::uint64_t playing) {
    std::lock_guard lock(mutex);
    return playing != generation || quitting;
}

void LatestOnlyPlayer::Shared::loaderRun() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quitting || pendingPlay || pendingPrepare; });
        if (quitting)
            return;
        if (pendingPlay) {
            const std::string name = std::move(*pendingPlay);
            pendingPlay.reset();
            const std::uint64_t playing = generation;
            lock.unlock();
            // Nothing above this thread catches: what load() lets through would end
            // the program.
            try {
                playNow(name, playing);
            } catch (...) {
                cannotPlay(name, LoadError::Failed);
            }
        } else {
            const SampleLayout layout = *pendingPrepare;
            pendingPrepare.reset();
            lock.unlock();
            if (!prepared) {
                prepared = true;
                output->prepare(layout);
            }
        }
        lock.lock();
    }
}

void LatestOnlyPlayer::Shared::warmerRun() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quitting || !pendingPreloads.empty(); });
        if (quitting)
            return;
        const std::string name = std::move(pendingPreloads.front());
        pendingPreloads.pop_front();
        lock.unlock();
        std::shared_ptr<const Recording> recording;
        try {
            recording = store.preload(name);
        } catch (...) {
            // Nothing to say yet: a play of this recording reads it again and says why.
        }
        lock.lock();
        if (recording && !layoutFound) {
            layoutFound = true;
            pendingPrepare = recording->layout;
            wake.notify_all();
        }
    }
}

void LatestOnlyPlayer::Shared::playNow(const std::string &name, std::uint64_t playing) {
    // Reading a big file takes a while; the old sound must not go on meanwhile.
    const LoadResult loaded = load(name, [this] { output->stop(); });
    // A newer play came in while this one was read: that one wins.
    if (superseded(playing))
        return;
    if (!loaded.recording) {
        cannotPlay(name, loaded.error);
        return;
    }
    prepared = true;
    output->start(loaded.recording);
}

void LatestOnlyPlayer::Shared::cannotPlay(std::string_view name, LoadError error) {
    report(name, error);
    output->alert();
}

// A large recording may not fit in memory, and a decoder may throw: that recording
// cannot be played, and the next play goes on as usual.
LoadResult LatestOnlyPlayer::Shared::load(const std::string &name,
                                          const std::function<void()> &beforeRead) {
    try {
        return store.load(name, beforeRead);
    } catch (const std::bad_alloc &) {
        return {nullptr, LoadError::OutOfMemory};
    } catch (const std::exception &) {
        return {nullptr, LoadError::Failed};
    }
}

} // namespace sound
