#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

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

// Scales the form's pixel font from its design density to the logical density of
// the form's screen and returns the layout scale that the resulting line height asks for.
LayoutScale scaleFontToDisplay(QWidget *form, int designDpi, int designLineHeight);

// Moves and resizes the given controls by the scale.
void scaleControls(const QList<QWidget *> &controls, LayoutScale scale);

// Labels take the size of their text, as the form's designer left them.
void fitLabelsToText(QWidget *parent);

// One-line fields are as high as their font's line plus their border and margins
// (8 pixels), keeping their top edge and width.
void fitFieldsToFont(QWidget *parent);

} // namespace ui
