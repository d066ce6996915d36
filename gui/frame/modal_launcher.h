#pragma once

#include <QObject>

#include <functional>

namespace gui::frame {

// Opens the window's modal dialogs once the command that asked for one has returned
// to its caller. A command run through AT-SPI, by voice control or a screen reader,
// keeps its caller waiting for the answer until it returns; a dialog's own event
// loop inside it would hold that answer, and the tool, until the dialog closed.
// One dialog at a time: a second request while one is waiting or open is dropped,
// as the open dialog would block the window's own commands anyway.
class ModalLauncher : public QObject {
    Q_OBJECT

public:
    explicit ModalLauncher(QObject *parent);

    // Runs `show`, which shows a dialog modally, from the event loop.
    void open(std::function<void()> show);

private:
    bool busy_ = false;
};

} // namespace gui::frame
