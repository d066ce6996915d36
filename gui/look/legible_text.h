#pragma once

#include <QColor>

namespace gui::look {

// The contrast WCAG asks of body text against what lies behind it.
inline constexpr double kLegibleContrast = 4.5;

// WCAG 2's contrast ratio of two opaque colours: 1 for the same luminance, 21 for black
// on white.
double contrastRatio(const QColor &a, const QColor &b);

// The designed text colour where it stands out from the face at kLegibleContrast, else
// whichever of it and the theme's own text colour for that face stands out more: a form
// designed for a light face keeps its look there and stays readable on a face the user
// made dark.
QColor legibleText(const QColor &designed, const QColor &face, const QColor &themed);

} // namespace gui::look
