#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

class QMenuBar;
class QStatusBar;

namespace ui {

// The hint of the control at a point of the screen: its own status tip, or that
// of the nearest control around it that has one. Greyed controls count too.
QString hintAt(const QPoint &globalPos);

// Puts the hint of the control under the pointer back in the status bar at the
// next idle moment after a menu has closed. Qt shows a control's hint only as
// the pointer enters it, and a pointer that rested on a button while a menu was
// open enters nothing when the menu closes.
class HintUnderPointer : public QObject {
    Q_OBJECT

public:
    // Lives as long as the status bar.
    HintUnderPointer(QStatusBar *statusBar, QMenuBar *menuBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool menuOpen() const;
    void showHint();

    QStatusBar *statusBar_;
    QMenuBar *menuBar_;
    QTimer idle_;
};

} // namespace ui
