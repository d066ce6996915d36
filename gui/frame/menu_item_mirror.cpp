#include "gui/frame/menu_item_mirror.h"

#include "gui/frame/edit_action.h"

#include <QAction>

namespace gui::frame {

MenuItemMirror::MenuItemMirror(QAction *action, QAction *item)
    : QObject(item), action_(action), item_(item) {
    copyFromAction();
    // The item takes the key; the action keeps its shortcut for its tooltip only,
    // so that the two never compete for it.
    action_->setShortcutContext(Qt::WidgetShortcut);
    connect(action_, &QAction::changed, this, &MenuItemMirror::copyFromAction);
    connect(item_, &QAction::triggered, this, &MenuItemMirror::run);
}

MenuItemMirror *MenuItemMirror::of(const QAction &item) {
    return item.findChild<MenuItemMirror *>(QString(), Qt::FindDirectChildrenOnly);
}

void MenuItemMirror::refreshAction() {
    StandardEditAction::refresh(action_);
}

void MenuItemMirror::copyFromAction() {
    item_->setText(action_->text());
    item_->setIcon(action_->icon());
    item_->setStatusTip(action_->statusTip());
    item_->setShortcut(action_->shortcut());
    item_->setEnabled(action_->isEnabled());
}

void MenuItemMirror::run() {
    refreshAction();
    action_->trigger();
}

} // namespace gui::frame
