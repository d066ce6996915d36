/*
 * Checks when the deferred player has its queue made: at the first begin() or play(), and not
 * again at a later begin(). The fixture's factory counts the calls and keeps a pointer to the fake
 * output, whose log the tests compare. The two recordings differ in sample rate, so the log shows
 * which one was started.
 */
#include "fake_output.h"
#include "sound/deferred_player.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Events = std::vector<std::string>;

class DeferredPlayerTest : public testing::Test {
protected:
    DeferredPlayerTest() {
        dir.write("a.wav", wavBytes({.rate = 8000}));
        dir.write("b.wav", wavBytes({.rate = 11025}));
    }

    // Builds the real queue over a fake output, counting how often it is made.
    sound::DeferredPlayer::Factory factory() {
        return [this] {
            ++made;
            auto fake = std::make_unique<FakeOutput>();
            output = fake.get();
            return std::make_unique<sound::LatestOnlyPlayer>(sound::SoundLocator({dir.path()}),
                                                             std::move(fake));
        };
    }

    TempDir dir;
    int made = 0;
    // Owned by the queue and null until the factory runs, so use it only after begin() or play().
    FakeOutput *output = nullptr;
};

TEST_F(DeferredPlayerTest, BeginMakesThePlayerOnceAndWarmsItsCache) {
    sound::DeferredPlayer player(factory(), {"b.wav"});
    EXPECT_EQ(made, 0) << "nothing is made before it is needed";
    player.begin();
    player.begin();
    EXPECT_EQ(made, 1);
    // Returns once the prepare call is logged, so play() comes after it.
    output->waitFor(1);
    player.play("b.wav");
    // Played from memory: the stream was prepared and no read cut anything off.
    EXPECT_EQ(output->waitFor(2), (Events{"prepare 11025", "start 11025"}));
}

TEST_F(DeferredPlayerTest, APlayBeforeBeginIsNotLost) {
    sound::DeferredPlayer player(factory(), {"b.wav"});
    player.play("a.wav");
    EXPECT_EQ(made, 1);
    // The "stop" marks a read from disk: a.wav is not in the list to warm.
    EXPECT_EQ(output->waitFor(2), (Events{"stop", "start 8000"}));
    player.begin();
    EXPECT_EQ(made, 1);
}

} // namespace
