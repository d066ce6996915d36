#pragma once

#include <QObject>
#include <QTimer>

class QMenuBar;
class QStatusBar;

namespace gui::frame {

// Keeps the status bar to the hint of the control under the pointer outside
// menus and to the menus' own hints while one is open; a menu title shows its
// hint only while its menu bar is open. Qt shows a control's
// hint as the pointer enters or leaves it, which the window system may report
// while a menu is open (as it takes the pointer), and a pointer that rested on
// a button while a menu was open enters nothing when the menu closes: its hint
// comes back at the next idle moment.
class HintUnderPointer : public QObject {
    Q_OBJECT

public:
    // The controls are those whose hints the pointer brings up. Lives as long
    // as the status bar.
    HintUnderPointer(QStatusBar *statusBar, QMenuBar *menuBar, QWidget *controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool menuOpen() const;
    void showHint();
    void show(const QString &hint);

    QStatusBar *statusBar_;
    QMenuBar *menuBar_;
    QWidget *controls_;
    QTimer idle_;
};

} // namespace gui::frame
