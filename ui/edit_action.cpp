/*
 * Makes an action cut, copy or paste in the line edit that has the focus, and keeps it enabled
 * only while that is possible. Changes of focus, clipboard, selection and read-only state all lead
 * to update(), which works the answer out anew. Triggering the action leads to perform().
 */
#include "edit_action.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLineEdit>
#include <QMimeData>

namespace ui {

namespace {

QLineEdit *focusedTextField() {
    // QApplication's focus widget belongs to the active window.
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

bool clipboardHoldsText() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// The object becomes a child of the action, which therefore deletes it, and refresh finds it again
// through that parentage.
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
    // The form's own state stands until the first change.
    watch(focusedTextField());
}

// A focus widget that is no line edit casts to null, so nothing is watched and the action is
// disabled.
void StandardEditAction::follow(QWidget *focus) {
    watch(qobject_cast<QLineEdit *>(focus));
    update();
}

void StandardEditAction::watch(QLineEdit *field) {
    // Without this, each return to a field would add another selection connection, and fields left
    // behind would go on causing updates.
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

// QLineEdit has no signal for a read-only change, so the event is observed here and passed on
// unconsumed.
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
    action_->setEnabled(canPerformOn(focusedTextField()));
}

void StandardEditAction::perform() {
    QLineEdit *target = focusedTextField();
    // Tested again because a trigger may come after the state has changed.
    if (!canPerformOn(target))
        return;
    switch (kind_) {
    case Kind::Cut:
        target->cut();
        break;
    case Kind::Copy:
        target->copy();
        break;
    case Kind::Paste:
        target->paste();
        break;
    }
}

} // namespace ui
