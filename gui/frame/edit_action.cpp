#include "gui/frame/edit_action.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

namespace gui::frame {

namespace {

bool clipboardHoldsText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

StandardEditAction *StandardEditAction::attach(QAction *action, Kind kind) {
    return new StandardEditAction(action, kind);
}

void StandardEditAction::refresh(QAction *action) {
    if (auto *behaviour =
            action->findChild<StandardEditAction *>(QString(), Qt::FindDirectChildrenOnly))
        behaviour->update();
}

StandardEditAction::StandardEditAction(QAction *action, Kind kind)
    : QObject(action), action_(action), kind_(kind) {
    // Kept current by the events that can change the answer, so an idle
    // program spends nothing on it.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { follow(now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &StandardEditAction::update);
    connect(action_, &QAction::triggered, this, &StandardEditAction::perform);
    // The form's own state stands until the program is first idle: by then a window
    // shown but not yet active has no target, and greys the command.
    watch(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QTimer::singleShot(0, this, &StandardEditAction::update);
}

QLineEdit *StandardEditAction::target() const {
    // QApplication's focus widget belongs to the active window. A menu bar
    // worked by keys borrows the focus until its menus are done with, and the
    // field it came from stays the target meanwhile.
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QMenuBar *>(focus))
        return watched_;
    return qobject_cast<QLineEdit *>(focus);
}

void StandardEditAction::follow(QWidget *focus) {
    if (!qobject_cast<QMenuBar *>(focus))
        watch(qobject_cast<QLineEdit *>(focus));
    update();
}

void StandardEditAction::watch(QLineEdit *field) {
    if (watched_) {
        watched_->disconnect(this);
        watched_->removeEventFilter(this);
    }
    watched_ = field;
    if (watched_) {
        connect(watched_, &QLineEdit::selectionChanged, this, &StandardEditAction::update);
        watched_->installEventFilter(this);
    }
}

bool StandardEditAction::eventFilter(QObject *watched, QEvent *event) {
    if (watched == watched_ && event->type() == QEvent::ReadOnlyChange)
        update();
    return QObject::eventFilter(watched, event);
}

bool StandardEditAction::canPerformOn(const QLineEdit *target) const {
    if (!target)
        return false;
    switch (kind_) {
    case Kind::Cut:
        return target->hasSelectedText() && !target->isReadOnly();
    case Kind::Copy:
        return target->hasSelectedText();
    case Kind::Paste:
        return !target->isReadOnly() && clipboardHoldsText();
    }
    return false;
}

void StandardEditAction::update() {
    action_->setEnabled(canPerformOn(target()));
}

void StandardEditAction::perform() {
    QLineEdit *field = target();
    if (!canPerformOn(field))
        return;
    switch (kind_) {
    case Kind::Cut:
        field->cut();
        break;
    case Kind::Copy:
        field->copy();
        break;
    case Kind::Paste:
        field->paste();
        break;
    }
}

} // namespace gui::frame
