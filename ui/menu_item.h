#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace ui {

// A menu item that shows an action: it takes the action's caption, picture,
// hints, shortcut and enabled state, and choosing it runs the action.
class MenuItem : public QObject {
    Q_OBJECT

public:
    // The view lives as long as the item.
    static MenuItem *show(QAction *action, QAction *item);

    // Brings the shown action's enabled state up to date.
    void refreshAction();

private:
    MenuItem(QAction *action, QAction *item);
    void copyFromAction();
    void run();

    QAction *action_;
    QAction *item_;
};

// Binds every item of the menu (and of its submenus) to the action named by its
// "action" property; an item whose caption is "-" becomes a separator. The
// menu brings its items' states up to date whenever it opens.
void bindMenuItems(QMenu *menu, QObject *actionOwner);

// Brings the enabled states of the menu's items up to date.
void refreshMenu(const QMenu &menu);

} // namespace ui
