/*
 * Builds fonts sized in pixels, with a sans-serif hint to guide substitution where the family is
 * not installed.
 */
#include "window_font.h"

namespace ui {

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

} // namespace ui
