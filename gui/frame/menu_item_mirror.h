#pragma once

#include <QObject>

class QAction;

namespace gui::frame {

// A menu item's mirror of its action (ui/command_model.h says why menu items
// mirror actions); it is a child of the item and lives as long as the item.
class MenuItemMirror : public QObject {
    Q_OBJECT

public:
    MenuItemMirror(QAction *action, QAction *item);

    // The mirror on the item, if it has one.
    static MenuItemMirror *of(const QAction &item);

    void refreshAction();

private:
    void copyFromAction();
    void run();

    QAction *action_;
    QAction *item_;
};

} // namespace gui::frame
