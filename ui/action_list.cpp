/*
 * Gives each action in a group its tips and its icon from the action's dynamic properties.
 */
#include "action_list.h"

#include "command_hints.h"
#include "image_list.h"

#include <QActionGroup>

namespace ui {

void prepareActionList(const QActionGroup &list) {
    for (QAction *action : list.actions()) {
        applyHint(action);
        // An unset property reads as an invalid QVariant.
        const QVariant imageIndex = action->property("imageIndex");
        action->setIcon(imageIndex.isValid() ? imageListPicture(imageIndex.toInt()) : QIcon());
    }
}

} // namespace ui
