#include "app/display_scaling.h"

#include <QByteArray>
#include <QtGlobal>

namespace app {

void leaveDensityScalingToTheWindows() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", QByteArrayLiteral("0"));
    // Desktops write per-screen factors that restate the density Xft.dpi already gives;
    // applied as well, they would scale the windows twice.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

} // namespace app
