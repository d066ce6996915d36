#pragma once

#include <QKeyEvent>

namespace gui::frame {

// Alt+F4, which a window manager turns into a close request. Without one (a
// bare X server, a kiosk session) the window must honour the key itself.
inline bool isWindowCloseKey(const QKeyEvent *event) {
    return event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
}

} // namespace gui::frame
