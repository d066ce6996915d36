#pragma once

#include "sound/sound_output.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Stands in for the audio server: notes every call, telling recordings apart
// by their sample rate. One chosen start() can be held, as a slow server would, or one
// chosen stop(), which the player calls just before it reads a recording from disk: a
// read that takes its time.
class FakeOutput : public sound::SoundOutput {
public:
    void start(std::shared_ptr<const sound::Recording> recording) override {
        std::unique_lock lock(mutex_);
        noteAndHold(lock, "start " + std::to_string(recording->layout.rate), starts_, holdStart_);
    }
    void stop() override {
        std::unique_lock lock(mutex_);
        noteAndHold(lock, "stop", stops_, holdStop_);
    }
    void alert() override { noteLocked("alert"); }
    void prepare(const sound::SampleLayout &layout) override {
        noteLocked("prepare " + std::to_string(layout.rate));
    }

    // The n-th call of start() (counting from 1) waits until release().
    void holdStart(std::size_t n) {
        std::lock_guard lock(mutex_);
        holdStart_ = n;
    }
    // The n-th call of stop() (counting from 1) waits until release().
    void holdStop(std::size_t n) {
        std::lock_guard lock(mutex_);
        holdStop_ = n;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    // The calls so far, once there are at least count of them (or after 5 s).
    std::vector<std::string> waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return events_->size() >= count; });
        return *events_;
    }
    // Every call, kept past the output's end: read it once the player that owns the output
    // is gone, and nothing can add to it any more.
    std::shared_ptr<const std::vector<std::string>> journal() const { return events_; }

private:
    void note(std::unique_lock<std::mutex> &, std::string event) {
        events_->push_back(std::move(event));
        changed_.notify_all();
    }
    // Notes the call and, when it is the one chosen, waits there until release().
    void noteAndHold(std::unique_lock<std::mutex> &lock, std::string event, std::size_t &calls,
                     std::size_t hold) {
        note(lock, std::move(event));
        if (++calls == hold)
            changed_.wait(lock, [this] { return released_; });
    }
    void noteLocked(std::string event) {
        std::unique_lock lock(mutex_);
        note(lock, std::move(event));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<std::vector<std::string>> events_ =
        std::make_shared<std::vector<std::string>>();
    std::size_t starts_ = 0;
    std::size_t holdStart_ = 0;
    std::size_t stops_ = 0;
    std::size_t holdStop_ = 0;
    bool released_ = false;
};
