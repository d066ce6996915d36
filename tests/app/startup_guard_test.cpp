#include "app/startup_guard.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<QString> logged;

void logMessage(QtMsgType, const QMessageLogContext &, const QString &text) {
    logged.push_back(text);
}

// Warnings given while the display is opened are held back, and passed on in their order,
// once, as soon as the display is open (or the guard goes), and after that nothing is held.
TEST(StartupGuard, PassesOnWhatItHeldOnceTheDisplayIsOpen) {
    logged.clear();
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
    EXPECT_EQ(logged.size(), 3u) << "passed on twice";

    logged.clear();
    {
        app::StartupGuard guard;
        qWarning("never released");
    }
    EXPECT_EQ(logged, (std::vector<QString>{"never released"}));
    qInstallMessageHandler(before);
}

} // namespace
