#include "app/startup_guard.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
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

// The plugin loader's category, and the category in which Qt's platform choice reports a
// plugin it cannot find or load (which the line on the cause restates).
constexpr char kLoaderCategory[] = "qt.core.plugin.loader";
constexpr char kPlatformPluginCategory[] = "qt.qpa.plugin";
const QString kCannotLoad = QStringLiteral("Cannot load library");

std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;
bool active = false;
bool userWantsLoaderReports = false;

bool inCategory(const HeldMessage &m, const char *category) {
    return m.category != nullptr && std::strcmp(m.category, category) == 0;
}

// A loader report that the guard turned on for itself.
bool guardsOwn(const HeldMessage &m) {
    return !userWantsLoaderReports && m.type == QtDebugMsg && inCategory(m, kLoaderCategory);
}

// The held message that says why the platform could not open: a plugin library that cannot
// load, else the platform's first warning, else the first warning of all.
const HeldMessage *causeOfFailure() {
    for (const HeldMessage &m : held) {
        if (inCategory(m, kLoaderCategory) && m.text.contains(kCannotLoad))
            return &m;
    }
    const auto isWarning = [](const HeldMessage &m) {
        return m.type == QtWarningMsg || m.type == QtCriticalMsg;
    };
    for (const HeldMessage &m : held) {
        if (isWarning(m) && m.category != nullptr && std::strncmp(m.category, "qt.qpa.", 7) == 0)
            return &m;
    }
    for (const HeldMessage &m : held) {
        if (isWarning(m))
            return &m;
    }
    return nullptr;
}

// One line on the cause, from the message that names it or else Qt's fatal message.
QString causeLine(const HeldMessage *cause, const QString &fatal) {
    QString text = cause != nullptr ? cause->text : fatal.section(QLatin1Char('\n'), 0, 0);
    if (const qsizetype at = text.indexOf(kCannotLoad); at >= 0)
        text =
            text.mid(at).chopped(text.endsWith(QLatin1Char('"')) ? 1 : 0); // the loader quotes it
    text = text.simplified();
    if (text.contains(QLatin1String("display"), Qt::CaseInsensitive)) {
        const QByteArray x = qgetenv("DISPLAY");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray display = x.isEmpty() ? wayland : x;
        return QStringLiteral("cannot open the display%1 (%2); is a desktop session running?")
            .arg(display.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(display), text);
    }
    // Where no plugin has the name asked for, Qt's fatal message lists those there are.
    const QString available = QStringLiteral("Available platform plugins are: ");
    if (const qsizetype at = fatal.indexOf(available);
        at >= 0 && text.startsWith(QLatin1String("Could not find")))
        text += QStringLiteral("; the platform plugins there are: ") +
                fatal.mid(at + available.size()).simplified();
    return QStringLiteral("cannot start: ") + text;
}

void passOn(const HeldMessage &m) {
    qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type == QtFatalMsg) {
        qInstallMessageHandler(previous);
        const HeldMessage *cause = causeOfFailure();
        for (const HeldMessage &m : held) {
            if (&m != cause && !guardsOwn(m) && !inCategory(m, kPlatformPluginCategory))
                passOn(m);
        }
        std::fprintf(stderr, "morsequiz: %s\n", qPrintable(causeLine(cause, text)));
        std::fflush(stderr);
        _exit(1);
    }
    held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

StartupGuard::StartupGuard() {
    userWantsLoaderReports = QLoggingCategory(kLoaderCategory).isDebugEnabled() ||
                             qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") > 0;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.plugin.loader.debug=true"));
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
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    for (const HeldMessage &m : std::exchange(held, {})) {
        if (!guardsOwn(m))
            passOn(m);
    }
}

} // namespace app
