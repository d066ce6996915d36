#pragma once

namespace app {

// The windows scale themselves to the display's density, from the desktop's font
// resolution (Xft.dpi on X11): a font of the density's size, then every control by the
// ratio of line heights, while the toolbar and status bar keep their pixel heights.
// Qt's automatic high-DPI scaling would enlarge the whole window on top of that, so it
// is turned off here, before the application object reads the environment. Only
// QT_SCALE_FACTOR, a zoom a user sets on purpose, still applies on top.
void leaveDensityScalingToTheWindows();

} // namespace app
