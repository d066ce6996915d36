/*
 * Connects menu items to the actions they stand for and dresses those actions with hints and
 * pictures. bindMenuItems walks a menu and its submenus and gives each item whose "action"
 * property names a known action a MenuItemMirror. From then on text, icon, status tip, shortcut
 * and enabled state flow from action to item, while a click flows from item to action. Opening a
 * menu first refreshes the actions behind it, and any change reaches the items through the same
 * mirrors.
 */
#include "ui/command_model.h"

#include "ui/edit_action.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>

namespace gui {

namespace {

// A menu item's mirror of its action; it lives as long as the item.
class MenuItemMirror : public QObject {
public:
    MenuItemMirror(QAction *action, QAction *item) : QObject(item), action_(action), item_(item) {
        copyFromAction();
        // The item takes the key; the action keeps its shortcut for its tooltip only,
        // so that the two never compete for it.
        action_->setShortcutContext(Qt::WidgetShortcut);
        // The signal reports later changes only, hence the direct copy above for the present
        // state.
        connect(action_, &QAction::changed, this, &MenuItemMirror::copyFromAction);
        connect(item_, &QAction::triggered, this, &MenuItemMirror::run);
    }

    void refreshAction() { StandardEditAction::refresh(action_); }

private:
    void copyFromAction() {
        item_->setText(action_->text());
        item_->setIcon(action_->icon());
        item_->setStatusTip(action_->statusTip());
        item_->setShortcut(action_->shortcut());
        item_->setEnabled(action_->isEnabled());
    }

    // A shortcut can trigger the item without its menu having been opened, so the state is
    // refreshed here too. If that disables the action, trigger() does nothing.
    void run() {
        refreshAction();
        action_->trigger();
    }

    QAction *action_;
    QAction *item_;
};

void applyHint(QAction *action) {
    const HintParts parts = splitHint(action->property("hint").toString());
    action->setToolTip(toolTipText(parts.shortPart, action->shortcut()));
    action->setStatusTip(parts.longPart);
}

} // namespace

HintParts splitHint(const QString &hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

QString shortcutText(const QKeySequence &shortcut) {
    if (shortcut.isEmpty())
        return {};
    // Ctrl+Shift+S comes out as "Shift+Ctrl+S": the modifiers are written by hand and only the
    // bare key is named by QKeySequence.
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
    // Both marks are filled in one pass, so a "%2" inside the hint itself stays as it is.
    return QStringLiteral("%1 (%2)").arg(shortPart, shortcutText(shortcut));
}

// Index 7 means ":/icons/images/7.png"; a negative index or an absent picture gives an empty icon.
QIcon imageListPicture(int index) {
    const QString path = QStringLiteral(":/icons/images/%1.png").arg(index);
    if (index < 0 || !QFile::exists(path))
        return {};
    return QIcon(path);
}

void prepareActionHints(const QActionGroup &list) {
    for (QAction *action : list.actions())
        applyHint(action);
}

void prepareActionPictures(const QActionGroup &list) {
    for (QAction *action : list.actions()) {
        const QVariant imageIndex = action->property("imageIndex");
        action->setIcon(imageIndex.isValid() ? imageListPicture(imageIndex.toInt()) : QIcon());
    }
}

// Covers this menu's own items only; each submenu has its own aboutToShow connection. Items
// without a mirror are passed over.
void refreshMenu(const QMenu &menu) {
    for (const QAction *item : menu.actions())
        if (auto *mirror = item->findChild<MenuItemMirror *>(QString(), Qt::FindDirectChildrenOnly))
            mirror->refreshAction();
}

// Call this once for a menu: a second call would add a second mirror to each bound item, and one
// click would trigger its action twice.
void bindMenuItems(QMenu *menu, QObject *actionOwner) {
    menu->menuAction()->setStatusTip(splitHint(menu->property("hint").toString()).longPart);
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
            // The name test matters because findChild with a null name matches any action, which
            // would bind an item lacking the property to an arbitrary one.
            if (auto *action = actionOwner->findChild<QAction *>(name); action && !name.isEmpty())
                new MenuItemMirror(action, item);
        }
    }
}

} // namespace gui
