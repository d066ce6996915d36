#pragma once

// The command model of the main window.
//
// Every command is one QAction in the form's action list `ActionList1`: it holds the
// caption, the hint (short part for the tooltip, long part for the status bar, split at
// the first "|"), the picture (by its index in the image strip), the shortcut and the
// enabled state, and runs the command. Toolbar buttons show these actions themselves.
// Menu items cannot: each is a named part of the form of its own (`FileNewItem`, ...),
// and the shortcut key must belong to the menu item, which refreshes the enabled states
// of its menu before it runs, while the action keeps the same shortcut only to show it
// in its tooltip. Two QActions holding one key would make it ambiguous to Qt. So a menu
// item is a second QAction that mirrors its action: it copies everything shown from the
// action whenever the action changes, and choosing it refreshes and triggers the action.

#include <QIcon>
#include <QKeySequence>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QObject;

namespace gui::frame {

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

// The commands' 16 x 16 pictures by their index in the image strip; a null icon for an
// index that has no picture.
QIcon imageListPicture(int index);

// Completes each action of the list from the form: tooltip and status tip from its
// "hint" and shortcut.
void prepareActionHints(const QActionGroup &list);

// Puts on each action of the list the picture of its "imageIndex" (none without one).
void prepareActionPictures(const QActionGroup &list);

// Mirrors every item of the menu (and of its submenus) to the action named by its
// "action" property; an item captioned "-" becomes a separator. The menu's title takes
// its own "hint", and the menu brings its items' states up to date whenever it opens.
void bindMenuItems(QMenu *menu, QObject *actionOwner);

// Brings the enabled states of the menu's items up to date.
void refreshMenu(const QMenu &menu);

} // namespace gui::frame
