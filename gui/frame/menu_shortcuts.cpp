#include "gui/frame/menu_shortcuts.h"

#include "gui/frame/command_model.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace gui::frame {

namespace {

// The menu, this one or one below it, that holds an item with this shortcut.
const QMenu *menuWithShortcut(const QMenu &menu, const QKeySequence &key) {
    for (const QAction *item : menu.actions()) {
        if (const QMenu *submenu = item->menu()) {
            if (const QMenu *found = menuWithShortcut(*submenu, key))
                return found;
        } else if (!item->shortcut().isEmpty() && item->shortcut() == key) {
            return &menu;
        }
    }
    return nullptr;
}

} // namespace

MenuShortcutPriority::MenuShortcutPriority(QMenuBar *menuBar)
    : QObject(menuBar), menuBar_(menuBar) {
    QCoreApplication::instance()->installEventFilter(this);
}

const QMenu *MenuShortcutPriority::menuFor(const QKeyEvent &key) const {
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (const QAction *title : menuBar_->actions())
        if (const QMenu *menu = title->menu())
            if (const QMenu *found = menuWithShortcut(*menu, pressed))
                return found;
    return nullptr;
}

bool MenuShortcutPriority::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != menuBar_->window())
        return false;
    const QMenu *menu = menuFor(*static_cast<QKeyEvent *>(event));
    if (!menu)
        return false;
    // Left unclaimed, the override lets the item's shortcut fire, once its menu
    // has brought the states up to date; a key press that still arrives belongs
    // to a greyed item and goes no further.
    if (type == QEvent::ShortcutOverride)
        refreshMenu(*menu);
    event->ignore();
    return true;
}

} // namespace gui::frame
