/*
 * Turns the properties stored on the form's actions and menus into what Qt shows. Hints and
 * pictures are applied to a list of actions in one pass, while bindMenuItems walks a menu tree and
 * ties items to their actions through MenuItemMirror objects. Those mirrors are what refreshMenu
 * later looks up each time a menu opens.
 */
#include "gui/frame/command_model.h"

#include "gui/frame/menu_item_mirror.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>

#include <utility>

namespace gui::frame {

namespace {

// The tooltip takes in the shortcut as it is now, so the shortcut must be set before this runs.
void applyHint(QAction *action) {
    const HintParts parts = splitHint(action->property("hint").toString());
    action->setToolTip(toolTipText(parts.shortPart, action->shortcut()));
    action->setStatusTip(parts.longPart);
}

// The form gives each command its picture's place in the image strip; the pictures
// themselves are named for what they show.
QLatin1String imageStripName(int index) {
    static constexpr std::pair<int, const char *> kStrip[] = {{0, "cut"}, {1, "copy"}, {2, "paste"},
                                                              {6, "new"}, {7, "open"}, {8, "save"}};
    for (const auto &[place, name] : kStrip)
        if (place == index)
            return QLatin1String(name);
    // Places without a picture, such as 3 to 5, give an empty name, which imageListPicture turns
    // into a null icon.
    return {};
}

} // namespace

HintParts splitHint(const QString &hint) {
    // Only the first bar splits: "a|b|c" gives "a" and "b|c". Without a bar both parts are the
    // whole hint.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

QString shortcutText(const QKeySequence &shortcut) {
    if (shortcut.isEmpty())
        return {};
    // Only the first combination of a sequence is shown. The modifiers are put together by hand
    // because Qt writes them in another order: its "Ctrl+Shift+S" becomes "Shift+Ctrl+S" here.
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

QIcon imageListPicture(int index) {
    const QLatin1String name = imageStripName(index);
    const QString path = QStringLiteral(":/icons/images/%1.png").arg(name);
    // The file is checked first because a QIcon made from a missing path does not count as null.
    if (name.isEmpty() || !QFile::exists(path))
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

void refreshMenu(const QMenu &menu) {
    // Separators and submenu titles are not given a mirror by bindMenuItems and are passed over; a
    // submenu refreshes its own items when it opens.
    for (const QAction *item : menu.actions())
        if (MenuItemMirror *mirror = MenuItemMirror::of(*item))
            mirror->refreshAction();
}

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
            // Without the property the name is null, and findChild would then match any action, so
            // an empty name is ruled out below. Such an item stays as the form made it.
            const QString name = item->property("action").toString();
            if (auto *action = actionOwner->findChild<QAction *>(name); action && !name.isEmpty())
                new MenuItemMirror(action, item);
        }
    }
}

} // namespace gui::frame
