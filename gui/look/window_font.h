#pragma once

#include <QFont>

namespace gui::look {

// The main window's font: a 13-pixel face whose lines are 16 pixels high, the
// measures the window's layout was designed around. Named explicitly, since
// the desktop's default sans changes with whatever fonts are installed.
QFont windowFont();

// The About box's font: a face whose lines are 16 pixels high at a character height of
// 14 pixels and 13 at 11, the measures the box was designed around at 120 dpi.
QFont aboutBoxFont();

// The font the platform gives widgets of this class, fully resolved so that
// it wins over the font a parent passes down.
QFont platformFont(const char *widgetClass);

} // namespace gui::look
