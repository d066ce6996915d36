/*
 * Chooses between two text colours by turning each into a luminance and comparing its contrast
 * with the face.
 */
#include "gui/look/legible_text.h"

#include <algorithm>
#include <cmath>

namespace gui::look {

namespace {

// sRGB's transfer curve undone, per channel, as WCAG 2 defines relative luminance.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On a face of luminance 0.03, black gets 0.08 / 0.05 = 1.6 and white 1.05 / 0.08 = 13.1, so
// themed white wins; a tie keeps the designed colour.
QColor legibleText(const QColor &designed, const QColor &face, const QColor &themed) {
    const double kept = contrastRatio(designed, face);
    return kept >= kLegibleContrast || kept >= contrastRatio(themed, face) ? designed : themed;
}

} // namespace gui::look
