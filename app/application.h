#pragma once

#include <QApplication>

namespace app {

// The application object. An error that escapes an event handler is shown in
// a standard error box, and the program goes on with what the handler did.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

signals:
    void errorShown(const QString &message);

private:
    void showError(const QString &message);
};

} // namespace app
