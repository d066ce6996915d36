#include "fake_output.h"
#include "sound/latest_only_player.h"
#include "sound/recording_store.h"
#include "sound/wav_reader.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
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
