#include "fake_output.h"
#include "sound/latest_only_player.h"
#include "sound/recording_cache.h"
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
        auto fake = std::make_unique<FakeOutput>();
        output = fake.get();
        player = std::make_unique<sound::LatestOnlyPlayer>(sound::SoundLocator({dir.path()}),
                                                           std::move(fake));
    }

    // Stops the loader, so nothing more can reach the output, and gives what did.
    Events finish(std::size_t expected) {
        Events events = output->waitFor(expected);
        player.reset();
        return events;
    }

    TempDir dir;
    FakeOutput *output = nullptr;
    std::unique_ptr<sound::LatestOnlyPlayer> player;
};

TEST_F(LatestOnlyPlayerTest, FirstPlayCutsOffBeforeReadingThenPlaysFromMemory) {
    player->play("a.wav");
    output->waitFor(2);
    player->play("a.wav");
    EXPECT_EQ(finish(3), (Events{"stop", "start 8000", "start 8000"}));
}

TEST_F(LatestOnlyPlayerTest, PlaysThatPileUpCollapseIntoTheNewest) {
    output->holdStart(2);
    player->play("a.wav");
    output->waitFor(2);
    player->play("a.wav"); // cached; its start() waits inside the fake
    output->waitFor(3);
    player->play("b.wav");
    player->play("c.wav");
    output->release();
    EXPECT_EQ(finish(5), (Events{"stop", "start 8000", "start 8000", "stop", "start 16000"}));
}

// A newer play wins over one whose recording is still being read: that one never starts.
TEST_F(LatestOnlyPlayerTest, ANewerPlayWinsOverOneStillBeingRead) {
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

TEST_F(LatestOnlyPlayerTest, PreloadPreparesTheStreamAndSparesTheRead) {
    player->preload({"missing.wav", "b.wav"});
    output->waitFor(1);
    player->play("b.wav");
    EXPECT_EQ(finish(2), (Events{"prepare 11025", "start 11025"}));
}

struct ThrowCase {
    const char *name;
    std::function<void()> fail;
    const char *why; // as the line on stderr gives it
    friend void PrintTo(const ThrowCase &c, std::ostream *out) { *out << c.name; }
};

class LatestOnlyPlayerThrowing : public testing::TestWithParam<ThrowCase> {};

// Reading or decoding a recording may throw, out of memory above all: the play is
// reported and alerted like a broken recording, and the loader lives on to play the next.
TEST_P(LatestOnlyPlayerThrowing, ReportsThePlayAndPlaysTheNext) {
    TempDir dir;
    dir.write("a.wav", wavBytes({.rate = 8000}));
    bool thrown = false;
    sound::RecordingCache cache(1 << 20, [&](const std::vector<std::byte> &bytes) {
        if (!std::exchange(thrown, true))
            GetParam().fail();
        return sound::readWav(bytes);
    });
    auto fake = std::make_unique<FakeOutput>();
    FakeOutput *output = fake.get();
    sound::LatestOnlyPlayer player(sound::SoundLocator({dir.path()}), std::move(fake),
                                   std::move(cache));
    testing::internal::CaptureStderr();
    player.play("a.wav");
    EXPECT_EQ(output->waitFor(2), (Events{"stop", "alert"}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  std::string("sound: cannot play \"a.wav\": ") + GetParam().why + "\n"),
              std::string::npos);
    player.play("a.wav");
    EXPECT_EQ(output->waitFor(4), (Events{"stop", "alert", "stop", "start 8000"}));
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, LatestOnlyPlayerThrowing,
    testing::Values(ThrowCase{"bad_alloc", [] { throw std::bad_alloc(); }, "out of memory"},
                    ThrowCase{"runtime_error", [] { throw std::runtime_error("decoder broke"); },
                              "failed while loading"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
