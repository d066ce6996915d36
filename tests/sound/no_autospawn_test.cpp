// With no audio server running and PULSE_SERVER unset, the sound output stays silent and
// starts none: a desktop that runs no server, or runs it under a session manager, must not
// find one started by the quiz. The client library would start one through the program its
// configuration names; here that is a script that leaves a mark, so a start is seen however
// it ends. The library starts none for root, so as root the check runs as nobody.
#include "sound/pulse_output.h"
#include "sound/recording.h"

#include <gtest/gtest.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A private home and runtime folder, and a client configuration whose server program
// marks each start in `started`.
struct NoServerHere {
    fs::path root;
    fs::path started;

    std::string prepare() {
        char pattern[] = "/tmp/no-autospawn.XXXXXX";
        if (!::mkdtemp(pattern))
            return std::string("mkdtemp: ") + std::strerror(errno);
        root = pattern;
        started = root / "started";
        fs::create_directories(root / "home");
        fs::create_directories(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        const fs::path daemon = root / "daemon";
        std::ofstream(daemon) << "#!/bin/sh\necho \"$@\" >>" << started << "\n";
        fs::permissions(daemon, fs::perms::owner_all);
        std::ofstream(root / "client.conf")
            << "autospawn = yes\ndaemon-binary = " << daemon.string() << "\n";
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", (root / "client.conf").c_str(), 1);
        for (const char *name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_SINK", "DISPLAY"})
            ::unsetenv(name);
        return "";
    }

    bool serverStarted() const {
        return fs::exists(started) || fs::exists(root / "runtime" / "pulse" / "native");
    }

    void removeMarks() const { fs::remove(started); }
};

// A plain client that lets the library start a server: the control that shows a start
// would be seen here.
void connectAllowingAutospawn() {
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "control");
    pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
}

// What is wrong, or empty; run in a child, as nobody when root.
std::string checkNoServerStarted() {
    if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return std::string("cannot become nobody: ") + std::strerror(errno);
    NoServerHere here;
    if (std::string error = here.prepare(); !error.empty())
        return error;
    std::string faults;
    {
        sound::PulseOutput output; // connects once on its own
        const sound::SampleLayout layout{22050, 1};
        auto recording = std::make_shared<sound::Recording>();
        recording->layout = layout;
        recording->bytes.resize(4410);
        // Each asks for the server again, where there is none.
        output.prepare(layout);
        output.start(recording);
        output.alert();
        output.stop();
    }
    if (here.serverStarted())
        faults += "the sound output started a server; ";
    here.removeMarks();
    connectAllowingAutospawn();
    if (!here.serverStarted())
        faults += "a client allowed to start a server started none, so this check sees nothing; ";
    fs::remove_all(here.root);
    return faults;
}

TEST(NoAutospawn, WithoutAServerTheOutputStartsNone) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string faults = checkNoServerStarted();
        const ssize_t written = ::write(pipeFds[1], faults.data(), faults.size());
        ::_exit(written == static_cast<ssize_t>(faults.size()) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string faults;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        faults.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with " << status;
    EXPECT_EQ(faults, "");
}

} // namespace
