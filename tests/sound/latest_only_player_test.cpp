#include "fake_output.h"
#include "sound/latest_only_player.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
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

} // namespace
