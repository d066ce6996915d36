/*
 * Mirrors actions into menu entries. bindMenuItems walks a menu tree and attaches a MenuItem to
 * each entry whose named action is found. From then on the action's changed signal copies its
 * state into the entry, and choosing the entry triggers the action. Opening a menu refreshes the
 * actions, and the entries follow through that same signal.
 */
#include "menu_item.h"

#include "edit_action.h"

#include <QAction>
#include <QMenu>

namespace ui {

MenuItem *MenuItem::show(QAction *action, QAction *item) {
    return new MenuItem(action, item);
}

// Being the item's child ends the view with it and lets refreshMenu find it.
MenuItem::MenuItem(QAction *action, QAction *item) : QObject(item), action_(action), item_(item) {
    copyFromAction();
    // The item takes the key; the action keeps its shortcut for its tooltip only,
    // so that the two never compete for it.
    action_->setShortcutContext(Qt::WidgetShortcut);
    connect(action_, &QAction::changed, this, &MenuItem::copyFromAction);
    connect(item_, &QAction::triggered, this, &MenuItem::run);
}

void MenuItem::copyFromAction() {
    item_->setText(action_->text());
    item_->setIcon(action_->icon());
    item_->setToolTip(action_->toolTip());
    item_->setStatusTip(action_->statusTip());
    item_->setShortcut(action_->shortcut());
    item_->setEnabled(action_->isEnabled());
    item_->setVisible(action_->isVisible());
}

void MenuItem::refreshAction() {
    StandardEditAction::refresh(action_);
}

void MenuItem::run() {
    // A shortcut can arrive without the menu having opened, so the state may be stale; trigger()
    // does nothing on a disabled action.
    refreshAction();
    action_->trigger();
}

void refreshMenu(const QMenu &menu) {
    // Covers one level only: each bound submenu refreshes on its own aboutToShow.
    for (const QAction *item : menu.actions())
        if (auto *view = item->findChild<MenuItem *>(QString(), Qt::FindDirectChildrenOnly))
            view->refreshAction();
}

void bindMenuItems(QMenu *menu, QObject *actionOwner) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { refreshMenu(*menu); });
    for (QAction *item : menu->actions()) {
        if (QMenu *submenu = item->menu()) {
            bindMenuItems(submenu, actionOwner);
        } else if (item->text() == QLatin1String("-")) {
            // Some styles would draw the caption as a section title.
            item->setText(QString());
            item->setSeparator(true);
        } else {
            const QString name = item->property("action").toString();
            // Without the property the name is null, which findChild matches to any action.
            if (auto *action = actionOwner->findChild<QAction *>(name); action && !name.isEmpty())
                MenuItem::show(action, item);
        }
    }
}

} // namespace ui
