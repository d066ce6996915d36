#include "gui/field_edit.h"

#include <QFocusEvent>

#include <limits>

namespace gui {

namespace {

bool fromKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// A menu takes the focus only while it is worked; the field is still the one
// the keys and the edit commands are for.
bool lentToAMenu(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

} // namespace

FieldEdit::FieldEdit(QWidget *parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    // New text has nothing of the old selection.
    connect(this, &QLineEdit::textChanged, this, [this] { hidden_.reset(); });
}

void FieldEdit::focusInEvent(QFocusEvent *event) {
    showSelection();
    const Qt::FocusReason reason = event->reason();
    if (!fromKeyboard(reason)) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // QLineEdit selects all on keyboard entry only when nothing is selected;
    // the choice is made here, and it is handed a reason that selects nothing.
    if (autoSelect_)
        selectAll();
    QFocusEvent plain(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
}

void FieldEdit::focusOutEvent(QFocusEvent *event) {
    const Qt::FocusReason reason = event->reason();
    // QLineEdit drops the selection when the focus moves on within the window;
    // hand it the reason under which it keeps it.
    QFocusEvent keeping(event->type(),
                        reason == Qt::PopupFocusReason ? reason : Qt::ActiveWindowFocusReason);
    QLineEdit::focusOutEvent(&keeping);
    if (!lentToAMenu(reason))
        hideSelection();
}

void FieldEdit::hideSelection() {
    if (!hasSelectedText())
        return;
    const int start = selectionStart();
    const int end = selectionEnd();
    const int cursor = cursorPosition();
    hidden_ = Selection{cursor == start ? end : start, cursor};
    deselect();
}

void FieldEdit::showSelection() {
    if (!hidden_)
        return;
    const Selection selection = *hidden_;
    hidden_.reset();
    setSelection(selection.anchor, selection.cursor - selection.anchor);
}

} // namespace gui
