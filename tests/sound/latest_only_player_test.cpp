#include "fake_output.h"
#include "sound/latest_only_player.h"
#include "sound/recording_store.h"
#include "sound/wav_reader.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Events = std::vector<std::string>;

namespace {

class LatestOnlyPlayerTest : public testing::Test {
protected:
    LatestOnlyPlayerTest() {
        dir.write("a.wav", wavBytes({.rate = 8000}));
        dir.write("b.wav", wavBytes({.rate = 11025}));
        dir.write("c.wav", wavBytes({.rate = 16000}));
        dir.write("bad.wav", {std::byte{'R'}, std::byte{'I'}, std::byte{'F'}});
        std::filesystem::create_directory(dir / "folder.wav");
    }

    // A player over the test's folder whose output, once made, is a fake the test reads.
    std::unique_ptr<sound::LatestOnlyPlayer>
    makePlayer(std::vector<std::string> preloads = {},
               sound::RecordingStore::Decoder decode = &sound::readWav) {
        return std::make_unique<sound::LatestOnlyPlayer>(
            sound::RecordingStore({dir.path()}, std::move(decode)),
            [this] {
                ++made;
                auto fake = std::make_unique<FakeOutput>();
                output = fake.get();
                journal = fake->journal();
                return fake;
            },
            std::move(preloads));
    }

    // Waits for the expected number of calls, then stops the loader, so nothing more can
    // reach the output, and gives every call that did, a late one too.
    Events finish(std::size_t expected) {
        output->waitFor(expected);
        player.reset();
        output = nullptr;
        return *journal;
    }

    TempDir dir;
    int made = 0;
    FakeOutput *output = nullptr;
    std::shared_ptr<const Events> journal;
    std::unique_ptr<sound::LatestOnlyPlayer> player = makePlayer();
};

TEST_F(LatestOnlyPlayerTest, FirstPlayCutsOffBeforeReadingThenPlaysFromMemory) {
    player->play("a.wav");
    output->waitFor(2);
    player->play("a.wav");
    EXPECT_EQ(finish(3), (Events{"stop", "start 8000", "start 8000"}));
}

TEST_F(LatestOnlyPlayerTest, PlaysThatPileUpCollapseIntoTheNewest) {
    player->begin();
    output->holdStart(2);
    player->play("a.wav");
    output->waitFor(2);
    player->play("a.wav"); // kept; its start() waits inside the fake
    output->waitFor(3);
    player->play("b.wav");
    player->play("c.wav");
    output->release();
    EXPECT_EQ(finish(5), (Events{"stop", "start 8000", "start 8000", "stop", "start 16000"}));
}

// A newer play wins over one whose recording is still being read: that one never starts.
TEST_F(LatestOnlyPlayerTest, ANewerPlayWinsOverOneStillBeingRead) {
    player->begin();
    output->holdStop(1); // the cut-off before a.wav is read
    player->play("a.wav");
    output->waitFor(1);
    player->play("b.wav");
    output->release();
    EXPECT_EQ(finish(3), (Events{"stop", "stop", "start 11025"}));
}

TEST_F(LatestOnlyPlayerTest, AnythingUnplayableSoundsTheAlert) {
    const std::vector<std::pair<std::string, Events>> cases{
        {"missing.wav", {"alert"}},
        {"bad.wav", {"stop", "alert"}}, // read from disk, so the old
                                        // sound is cut first
        {"folder.wav", {"alert"}},
        {"../a.wav", {"alert"}},
        {"", {"alert"}},
        {".", {"alert"}},
    };
    Events expected;
    for (const auto &[name, events] : cases) {
        player->play(name);
        expected.insert(expected.end(), events.begin(), events.end());
        EXPECT_EQ(output->waitFor(expected.size()), expected) << "after \"" << name << '"';
    }
    EXPECT_EQ(finish(expected.size()), expected);
}

// Nothing is made before it is needed; begin() makes it once and warms the store, so
// the first play comes from memory on a stream already prepared.
TEST_F(LatestOnlyPlayerTest, BeginMakesTheOutputOnceAndPreloads) {
    player = makePlayer({"missing.wav", "b.wav"});
    EXPECT_EQ(made, 0);
    player->begin();
    player->begin();
    EXPECT_EQ(made, 1);
    output->waitFor(1);
    player->play("b.wav");
    EXPECT_EQ(finish(2), (Events{"prepare 11025", "start 11025"}));
    EXPECT_EQ(made, 1);
    makePlayer({"b.wav"}); // never begun: goes without a loader to stop
    EXPECT_EQ(made, 1);
}

// A press before begin() makes the player and plays before any warming read.
TEST_F(LatestOnlyPlayerTest, APlayBeforeBeginIsNotLost) {
    player = makePlayer({"b.wav"});
    player->play("a.wav");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(output->waitFor(2), (Events{"stop", "start 8000"}));
    player->begin();
    EXPECT_EQ(made, 1);
}

// A decode that waits where the test wants it to, as a read of a stalled network folder or a
// huge file would: pass() waits there until open().
class Gate {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Whether a decode reached the gate within a bound only a hang exceeds.
    bool waitEntered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return entered_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

// Decodes as usual, but waits at the gate for recordings of the given rate.
sound::RecordingStore::Decoder heldAt(std::shared_ptr<Gate> gate, std::uint32_t rate) {
    return [gate = std::move(gate), rate](const std::vector<std::byte> &bytes) {
        sound::WavResult result = sound::readWav(bytes);
        if (result.recording && result.recording->layout.rate == rate)
            gate->pass();
        return result;
    };
}

// A press plays while another recording is still being read ahead, however long that takes.
TEST_F(LatestOnlyPlayerTest, APressNeverWaitsBehindAPreload) {
    const auto gate = std::make_shared<Gate>();
    player = makePlayer({"b.wav"}, heldAt(gate, 11025));
    player->begin();
    ASSERT_TRUE(gate->waitEntered());
    player->play("a.wav");
    const Events heard = output->waitFor(2);
    gate->open();
    EXPECT_EQ(heard, (Events{"stop", "start 8000"}));
    EXPECT_EQ(finish(2), (Events{"stop", "start 8000"}));
}

// A read that never returns, as on a stalled network folder, holds the player's end no longer
// than its bound, so the program ends with its window; the loader left behind ends once the
// read does, and lets go of what it held.
TEST_F(LatestOnlyPlayerTest, ItsEndWaitsNoLongerThanItsBoundForAHungRead) {
    const auto gate = std::make_shared<Gate>();
    player = makePlayer({}, heldAt(gate, 8000));
    player->play("a.wav");
    ASSERT_TRUE(gate->waitEntered());
    auto ended = std::async(std::launch::async, [this] { player.reset(); });
    const bool inTime = ended.wait_for(sound::LatestOnlyPlayer::kEndWait +
                                       std::chrono::seconds(5)) == std::future_status::ready;
    gate->open();
    ended.wait();
    EXPECT_TRUE(inTime);
    // The decoder, and the gate with it, go once the loader has ended.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         gate.use_count() > 1 && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gate.use_count(), 1);
    EXPECT_EQ(*journal, (Events{"stop"}));
}

struct ThrowCase {
    const char *name;
    std::function<void()> fail;
    const char *why; // as the line on stderr gives it
    friend void PrintTo(const ThrowCase &c, std::ostream *out) { *out << c.name; }
};

class LatestOnlyPlayerThrowing : public LatestOnlyPlayerTest,
                                 public testing::WithParamInterface<ThrowCase> {};

// Reading or decoding a recording may throw, out of memory above all: the play is
// reported and alerted like a broken recording, and the loader lives on to play the next.
TEST_P(LatestOnlyPlayerThrowing, ReportsThePlayAndPlaysTheNext) {
    // Shared with the decoder, which may outlive this scope when a check fails.
    auto thrown = std::make_shared<bool>(false);
    player = makePlayer({}, [thrown, fail = GetParam().fail](const std::vector<std::byte> &bytes) {
        if (!std::exchange(*thrown, true))
            fail();
        return sound::readWav(bytes);
    });
    testing::internal::CaptureStderr();
    player->play("a.wav");
    EXPECT_EQ(output->waitFor(2), (Events{"stop", "alert"}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  std::string("sound: cannot play \"a.wav\": ") + GetParam().why + "\n"),
              std::string::npos);
    player->play("a.wav");
    EXPECT_EQ(finish(4), (Events{"stop", "alert", "stop", "start 8000"}));
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, LatestOnlyPlayerThrowing,
    testing::Values(ThrowCase{"bad_alloc", [] { throw std::bad_alloc(); }, "out of memory"},
                    ThrowCase{"runtime_error", [] { throw std::runtime_error("decoder broke"); },
                              "failed while loading"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
