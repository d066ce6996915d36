#include "field_edit.h"

#include <QFocusEvent>

#include <limits>

namespace ui {

FieldEdit::FieldEdit(QWidget *parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
}

void FieldEdit::focusInEvent(QFocusEvent *event) {
    const Qt::FocusReason reason = event->reason();
    const bool fromKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                              reason == Qt::ShortcutFocusReason;
    if (fromKeyboard && !autoSelect_) {
        // QLineEdit selects all on keyboard entry; hand it a reason that does not.
        QFocusEvent plain(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
        return;
    }
    QLineEdit::focusInEvent(event);
}

} // namespace ui
