/*
 * Supplies the forms' fonts. The two named ones are sized in pixels because form scaling resizes
 * only a font with a positive pixel size, and fall back to a sans serif.
 */
#include "gui/look/window_font.h"

#include <QApplication>

namespace gui::look {

QFont windowFont() {
    QFont font(QStringLiteral("Cantarell"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont aboutBoxFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont platformFont(const char *widgetClass) {
    QFont font = QApplication::font(widgetClass);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

} // namespace gui::look
