#include "app/startup_guard.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <vector>

namespace app {

namespace {

struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;
bool active = false;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        const char *display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "morsequiz: cannot open the display%s%s%s; is a desktop session running?\n",
                     display ? " \"" : "", display ? display : "", display ? "\"" : "");
        std::fflush(stderr);
        _exit(1);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

StartupGuard::StartupGuard() {
    previous = qInstallMessageHandler(holdMessage);
    active = true;
}

StartupGuard::~StartupGuard() {
    release();
}

void StartupGuard::release() {
    if (!active)
        return;
    active = false;
    qInstallMessageHandler(previous);
    for (const HeldMessage &m : std::exchange(held, {}))
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                          m.text);
}

} // namespace app
