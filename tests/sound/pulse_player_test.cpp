#include "sound/pulse_output.h"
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

class PulsePlayerWithoutServer : public testing::TestWithParam<ServerCase> {};

// With no server, or one that never answers, the quiz goes on silently.
TEST_P(PulsePlayerWithoutServer, NeverHoldsUpTheCaller) {
    TempDir dir;
    dir.write("a.wav", wavBytes({.dataBytes = 44100}));
    const std::filesystem::path socket = dir / "native";
    std::optional<SilentServer> server;
    if (GetParam().silentServer)
        server.emplace(socket);
    ::setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);

    std::unique_ptr<sound::LatestOnlyPlayer> player =
        sound::makePulsePlayer(sound::RecordingStore({dir.path()}), {"a.wav"});
    ASSERT_TRUE(finishesWithin(2s, [&] { player->begin(); }));
    // Each play asks the server again; none may wait for it (a wait on a server that never
    // answers is a hang; how quick a play is, bench/ measures).
    for (const char *name : {"a.wav", "missing.wav", "a.wav", "a.wav"})
        EXPECT_TRUE(finishesWithin(2s, [&] { player->play(name); })) << name;
    EXPECT_TRUE(finishesWithin(2s, [&] { player.reset(); }));
}

INSTANTIATE_TEST_SUITE_P(Servers, PulsePlayerWithoutServer,
                         testing::Values(ServerCase{"none", false}, ServerCase{"silent", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
