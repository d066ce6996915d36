#pragma once

#include <functional>

class QWidget;

namespace app {

// Runs work once, from the event loop, after the window has painted its first frame: for work
// the user does not need to see the window, which would otherwise hold its first frame up.
void afterFirstPaint(QWidget *window, std::function<void()> work);

} // namespace app
