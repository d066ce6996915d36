#include "gui/frame/hint_under_pointer.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>

namespace gui::frame {

namespace {

// The hint of the control at a point of the screen: its own status tip, or that
// of the nearest control around it that has one. Greyed controls count too.
QString hintAt(const QPoint &globalPos) {
    for (const QWidget *control = QApplication::widgetAt(globalPos); control;
         control = control->parentWidget())
        if (!control->statusTip().isEmpty())
            return control->statusTip();
    return {};
}

} // namespace

HintUnderPointer::HintUnderPointer(QStatusBar *statusBar, QMenuBar *menuBar, QWidget *controls)
    : QObject(statusBar), statusBar_(statusBar), menuBar_(menuBar), controls_(controls) {
    // A zero timer fires once the events already queued have been handled.
    idle_.setSingleShot(true);
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, &HintUnderPointer::showHint);
    for (const QAction *title : menuBar_->actions()) {
        if (const QMenu *menu = title->menu()) {
            connect(menu, &QMenu::aboutToHide, &idle_, qOverload<>(&QTimer::start));
            // A click shows the title's hint before its menu is open, when it is held
            // back (see eventFilter); the open menu brings it.
            connect(menu, &QMenu::aboutToShow, this, [this, title] { show(title->statusTip()); });
        }
    }
    // Worked by keys, the menu bar holds the focus until its menus are done with.
    menuBar_->installEventFilter(this);
    // A control's hint passes through its parents on its way to the window.
    controls_->installEventFilter(this);
}

bool HintUnderPointer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == menuBar_ && event->type() == QEvent::FocusOut)
        idle_.start();
    // The pointer resting on a menu title, with no menu open, brings up no hint;
    // the bar's emptying as a menu closes goes through.
    if (watched == menuBar_ && event->type() == QEvent::StatusTip && !menuOpen() &&
        !static_cast<QStatusTipEvent *>(event)->tip().isEmpty()) {
        idle_.start();
        return true;
    }
    if (watched == controls_ && event->type() == QEvent::StatusTip && menuOpen())
        return true;
    return QObject::eventFilter(watched, event);
}

bool HintUnderPointer::menuOpen() const {
    return QApplication::activePopupWidget() || menuBar_->hasFocus();
}

void HintUnderPointer::showHint() {
    // An open menu shows the hints of its own items.
    if (menuOpen())
        return;
    show(hintAt(QCursor::pos()));
}

void HintUnderPointer::show(const QString &hint) {
    if (hint != statusBar_->currentMessage())
        statusBar_->showMessage(hint);
}

} // namespace gui::frame
