/*
 * Event delivery is wrapped in a try block, so that an exception from a handler ends in a message
 * box instead of leaving the event loop.
 */
#include "app/application.h"

#include <QMessageBox>

#include <exception>

namespace app {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

void Application::showError(const QString &message) {
    // Emitted first, since the box blocks until it is closed.
    emit errorShown(message);
    QMessageBox::critical(activeWindow(), applicationName(), message);
}

} // namespace app
