#include "sound/pulse_output.h"
#include "sound/pulse_player.h"
#include "sound/recording.h"
#include "sound/recording_store.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Runs work on its own thread; false if it has not finished in time. A hung
// call is left behind rather than hanging the test run.
bool finishesWithin(std::chrono::milliseconds limit, std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    std::thread(std::move(task)).detach();
    return done.wait_for(limit) == std::future_status::ready;
}

// A socket that accepts connections and never answers, like a hung server.
class SilentServer {
public:
    explicit SilentServer(const std::filesystem::path &path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(fd_, 4);
    }
    ~SilentServer() { ::close(fd_); }

private:
    int fd_ = -1;
};

struct ServerCase {
    const char *name;
    bool silentServer;
    friend void PrintTo(const ServerCase &c, std::ostream *out) { *out << c.name; }
};

// A bound far above anything the calls take, that only a call waiting on the server
// exceeds: it catches a hang, not a slow machine (bench/ measures how quick they are).
constexpr auto kHang = 10s;

class PulsePlayerWithoutServer : public testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override {
        dir.write("a.wav", wavBytes({.dataBytes = 44100}));
        if (GetParam().silentServer)
            server.emplace(dir / "native");
        ::setenv("PULSE_SERVER", ("unix:" + (dir / "native").string()).c_str(), 1);
    }

    TempDir dir;
    // A server stopped, or hung: it takes the connection and never answers.
    std::optional<SilentServer> server;
};

// With no server, or one that never answers, every call of the loader's into the output
// returns: the stream is asked for, a recording started, cut off and the alert sounded, each
// time asking the server again, and the output ends. A call that waited for the server's
// answer would hold the loader, and with it every later press, for good.
TEST_P(PulsePlayerWithoutServer, NoCallIntoTheOutputWaitsForTheServer) {
    auto recording = std::make_shared<sound::Recording>();
    recording->layout = {22050, 1};
    recording->bytes.resize(44100);
    std::unique_ptr<sound::PulseOutput> output;
    ASSERT_TRUE(finishesWithin(kHang, [&] { output = std::make_unique<sound::PulseOutput>(); }));
    const std::pair<const char *, std::function<void()>> calls[] = {
        {"prepare", [&] { output->prepare(recording->layout); }},
        {"start", [&] { output->start(recording); }},
        {"stop", [&] { output->stop(); }},
        {"alert", [&] { output->alert(); }},
        {"start again", [&] { output->start(recording); }},
        {"alert again", [&] { output->alert(); }},
    };
    for (const auto &[name, call] : calls) {
        if (!finishesWithin(kHang, call)) {
            (void)output.release(); // still in use by the call left behind
            FAIL() << name << " waited for the server";
        }
    }
    EXPECT_TRUE(finishesWithin(kHang, [&] { output.reset(); })) << "the output did not end";
}

// The program's player over that output: made, played and ended without waiting. Its end
// waits for the loader, so a play the loader took to the output and was held there shows.
TEST_P(PulsePlayerWithoutServer, ThePlayerEndsAfterItsPlays) {
    std::unique_ptr<sound::LatestOnlyPlayer> player =
        sound::makePulsePlayer(sound::RecordingStore({dir.path()}), {"a.wav"});
    ASSERT_TRUE(finishesWithin(kHang, [&] { player->begin(); }));
    for (const char *name : {"a.wav", "missing.wav", "a.wav"})
        player->play(name);
    EXPECT_TRUE(finishesWithin(kHang, [&] { player.reset(); }));
}

INSTANTIATE_TEST_SUITE_P(Servers, PulsePlayerWithoutServer,
                         testing::Values(ServerCase{"none", false}, ServerCase{"silent", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
