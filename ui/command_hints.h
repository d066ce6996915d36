#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;

namespace ui {

// A command's hint holds two texts: a short one for the tooltip and a long one
// for the status bar, separated at the first "|".
struct HintParts {
    QString shortPart;
    QString longPart;
};

HintParts splitHint(const QString &hint);

// "Shift+", "Ctrl+" and "Alt+" in this order, then the key's name.
QString shortcutText(const QKeySequence &shortcut);

// The short hint, followed by the shortcut in parentheses where there is one.
QString toolTipText(const QString &shortPart, const QKeySequence &shortcut);

// Takes tooltip and status tip from the action's "hint" and its shortcut.
void applyHint(QAction *action);

// A menu's title shows its hint in the status bar while it is highlighted.
void applyHint(QMenu *menu);

} // namespace ui
