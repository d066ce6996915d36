#pragma once

#include <QObject>

class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

namespace gui::frame {

// Gives the menu bar's shortcuts the first claim on a key pressed anywhere in
// its window. A QLineEdit would otherwise take Ctrl+X/C/V for itself, and a
// greyed command's key would reach the field instead of being swallowed.
class MenuShortcutPriority : public QObject {
    Q_OBJECT

public:
    // Watches the application's events while the menu bar lives.
    explicit MenuShortcutPriority(QMenuBar *menuBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The menu whose item has the key as its shortcut, if any.
    const QMenu *menuFor(const QKeyEvent &key) const;

    QMenuBar *menuBar_;
};

} // namespace gui::frame
