/*
 * Derives tooltips and status tips from "hint" properties, adding the shortcut to the tooltip.
 */
#include "command_hints.h"

#include <QAction>
#include <QMenu>

namespace ui {

// "Cut|Cut the selection" gives "Cut" and "Cut the selection"; later bars stay in the long part,
// and a hint without a bar serves as both.
HintParts splitHint(const QString &hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

QString shortcutText(const QKeySequence &shortcut) {
    if (shortcut.isEmpty())
        return {};
    // Only the first combination of a multi-key sequence is shown.
    const QKeyCombination combination = shortcut[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QString text;
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text + QKeySequence(combination.key()).toString(QKeySequence::PortableText);
}

QString toolTipText(const QString &shortPart, const QKeySequence &shortcut) {
    if (shortcut.isEmpty() || shortPart.isEmpty())
        return shortPart;
    return QStringLiteral("%1 (%2)").arg(shortPart, shortcutText(shortcut));
}

void applyHint(QAction *action) {
    const HintParts parts = splitHint(action->property("hint").toString());
    // The shortcut is read once, so changing it later calls for another applyHint.
    action->setToolTip(toolTipText(parts.shortPart, action->shortcut()));
    action->setStatusTip(parts.longPart);
}

void applyHint(QMenu *menu) {
    // A menu's status tip belongs to the action that represents it in its parent.
    menu->menuAction()->setStatusTip(splitHint(menu->property("hint").toString()).longPart);
}

} // namespace ui
