/*
 * Drives app::StartupGuard through Qt's logging functions and observes what comes out. The first
 * test installs a handler that appends to a shared list, so the order and number of messages
 * passed on can be compared. The death tests replay a row's messages and then a fatal one in a
 * child process, and match its exit status and its whole standard error.
 */
#include "app/startup_guard.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// At namespace scope because a Qt message handler is a plain function pointer and can capture
// nothing.
std::vector<QString> logged;

void logMessage(QtMsgType, const QMessageLogContext &, const QString &text) {
    logged.push_back(text);
}

// Warnings given while the display is opened are held back, and passed on in their order,
// once, as soon as the display is open (or the guard goes), and after that nothing is held.
TEST(StartupGuard, PassesOnWhatItHeldOnceTheDisplayIsOpen) {
    logged.clear();
    // Installed before a guard exists, so that what the guard passes on arrives in the list.
    const QtMessageHandler before = qInstallMessageHandler(logMessage);
    {
        app::StartupGuard guard;
        qWarning("first");
        qInfo("second");
        EXPECT_TRUE(logged.empty());
        guard.release();
        EXPECT_EQ(logged, (std::vector<QString>{"first", "second"}));
        qWarning("after");
        EXPECT_EQ(logged.back(), "after");
    }
    // The guard is gone by now: first, second and after make three, and a destructor that handed
    // over again after release() would make more.
    EXPECT_EQ(logged.size(), 3u) << "passed on twice";

    logged.clear();
    {
        app::StartupGuard guard;
        qWarning("never released");
    }
    EXPECT_EQ(logged, (std::vector<QString>{"never released"}));
    qInstallMessageHandler(before);
}

struct Held {
    QtMsgType type;
    const char *category;
    const char *text;
};

struct FailedStart {
    const char *why;
    const char *display; // DISPLAY
    std::vector<Held> messages;
    std::string standardError; // all of it
};

std::ostream &operator<<(std::ostream &out, const FailedStart &f) {
    return out << f.why;
}

// A regular expression that matches the text and nothing else.
std::string exactly(const std::string &text) {
    // Special characters get a backslash, so a.b becomes ^a\.b$. The death test searches for a
    // match anywhere, so without the anchors extra output before or after would go unnoticed.
    std::string pattern = "^";
    for (const char c : text) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Logged after the xcb message in the first row, yet expected ahead of the line that names the
// cause.
const Held kOwnWarning{QtWarningMsg, "default", "a warning of its own"};
// The fatal message's text. The row for the bogus plugin expects the list at its end, offscreen,
// xcb, in the line that names the cause.
const char kAvailable[] = "This application failed to start because no Qt platform plugin could "
                          "be initialized.\n\nAvailable platform plugins are: offscreen, xcb.\n";

class StartupGuardDeathTest : public testing::TestWithParam<FailedStart> {};

// When the platform cannot open, what the guard held that does not belong to the failure is
// passed on, and one line names the failure's cause, whatever it is.
TEST_P(StartupGuardDeathTest, NamesTheCauseAndKeepsTheRest) {
    // This style runs the test binary anew for the child instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto failToStart = [] {
        qputenv("DISPLAY", GetParam().display);
        app::StartupGuard guard;
        for (const Held &m : GetParam().messages) {
            // The qWarning and qInfo macros would log under the default category; a logger built
            // by hand carries the row's own, such as qt.qpa.xcb.
            const QMessageLogger logger(nullptr, 0, nullptr, m.category);
            if (m.type == QtDebugMsg)
                logger.debug("%s", m.text);
            else if (m.type == QtInfoMsg)
                logger.info("%s", m.text);
            else
                logger.warning("%s", m.text);
        }
        // Qt by itself aborts after a fatal message, which ends the process by a signal, so the
        // expected exit with status 1 has to come from the guard.
        qFatal("%s", kAvailable);
    };
    EXPECT_EXIT(failToStart(), testing::ExitedWithCode(1), exactly(GetParam().standardError));
}

// In the last row the cause stands in a debug message, while the later info message says only that
// loading failed; the expected line quotes the former.
INSTANTIATE_TEST_SUITE_P(
    Causes, StartupGuardDeathTest,
    testing::Values(
        FailedStart{"no display",
                    ":77",
                    {{QtWarningMsg, "qt.qpa.xcb", "could not connect to display :77"},
                     kOwnWarning,
                     {QtInfoMsg, "qt.qpa.plugin",
                      "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                      "found."}},
                    "a warning of its own\nmorsequiz: cannot open the display \":77\" (could not "
                    "connect to display :77); is a desktop session running?\n"},
        FailedStart{"no plugin of the name",
                    ":0",
                    {kOwnWarning,
                     {QtWarningMsg, "qt.qpa.plugin",
                      "Could not find the Qt platform plugin \"bogus\" in \"\""}},
                    "a warning of its own\nmorsequiz: cannot start: Could not find the Qt platform "
                    "plugin \"bogus\" in \"\"; the platform plugins there are: offscreen, xcb.\n"},
        FailedStart{"a plugin library that cannot load",
                    ":0",
                    {{QtDebugMsg, "qt.core.plugin.loader", "Found metadata in lib /p/libqxcb.so"},
                     {QtDebugMsg, "qt.core.plugin.loader",
                      "QLibraryPrivate::loadPlugin failed on \"/p/libqxcb.so\" : \"Cannot load "
                      "library /p/libqxcb.so: (libxcb-cursor.so.0: cannot open shared object "
                      "file: No such file or directory)\""},
                     {QtInfoMsg, "qt.qpa.plugin",
                      "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was "
                      "found."}},
                    "morsequiz: cannot start: Cannot load library /p/libqxcb.so: "
                    "(libxcb-cursor.so.0: cannot open shared object file: No such file or "
                    "directory)\n"}));

} // namespace
