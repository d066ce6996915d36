#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace gui::look {

// How much a form laid out at one density must grow or shrink on this display:
// the ratio of its font's measured line height to the designed one.
struct LayoutScale {
    int num = 1;
    int den = 1;
    bool isIdentity() const { return num == den; }
};

// value * num / den, rounded to the nearest whole number with halves away from zero.
int mulDivRound(int value, int num, int den);

// Scales by edges, so neighbouring controls stay flush after rounding.
QRect scaleRect(const QRect &rect, LayoutScale scale);
QSize scaleSize(const QSize &size, LayoutScale scale);

// How a form was drawn: the density, its font's line height there, and its client size.
struct FormDesign {
    int dpi;
    int lineHeight;
    QSize clientSize;
};

// Scales a form to the density of its screen: its pixel font from the design density to
// the screen's logical density, then, by the ratio of the measured line height to the
// designed one, the given controls by their edges. Labels and one-line fields that are
// direct children of `containers` then size themselves to their fonts. Returns the
// client size the form must take.
QSize scaleFormToDisplay(QWidget *form, const FormDesign &design, const QList<QWidget *> &controls,
                         const QList<QWidget *> &containers);

} // namespace gui::look
