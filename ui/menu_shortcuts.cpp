/*
 * Gives the menu's shortcuts precedence over the focused widget's own use of the same keys. An
 * application-wide event filter looks at key events for widgets in the menu bar's window, searches
 * the menu tree for the pressed combination, and swallows the event on a match.
 */
#include "menu_shortcuts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace ui {

namespace {

bool menuHasShortcut(const QList<QAction *> &items, const QKeySequence &key) {
    for (const QAction *item : items) {
        if (const QMenu *submenu = item->menu()) {
            if (menuHasShortcut(submenu->actions(), key))
                return true;
        } else if (!item->shortcut().isEmpty() && item->shortcut() == key) {
            // The enabled state is not consulted, so a greyed command's key matches too.
            return true;
        }
    }
    return false;
}

} // namespace

MenuShortcutPriority::MenuShortcutPriority(QMenuBar *menuBar)
    : QObject(menuBar), menuBar_(menuBar) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool MenuShortcutPriority::isMenuShortcut(const QKeyEvent &key) const {
    // Without the keypad flag, Ctrl with the keypad's plus equals a shortcut stored as Ctrl and
    // plus.
    const QKeyCombination combination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
    return menuHasShortcut(menuBar_->actions(), QKeySequence(combination));
}

bool MenuShortcutPriority::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    // Dialogs and other top-level windows keep their keys.
    if (!widget || widget->window() != menuBar_->window())
        return false;
    if (!isMenuShortcut(*static_cast<QKeyEvent *>(event)))
        return false;
    // Left unclaimed, the override lets the shortcut fire; a key press that
    // still arrives belongs to a greyed command and goes no further.
    event->ignore();
    return true;
}

} // namespace ui
