#pragma once

class QActionGroup;

namespace ui {

// Completes each action of the list from the form: tooltip and status tip from
// its "hint", picture from its "imageIndex" (none when it has no index).
void prepareActionList(const QActionGroup &list);

} // namespace ui
