#include "gui/look/form_scaling.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>

namespace gui::look {

int mulDivRound(int value, int num, int den) {
    const auto product = static_cast<std::int64_t>(value) * num;
    const std::int64_t twice = 2 * product;
    const std::int64_t q =
        (twice + (twice >= 0 ? den : -den)) / (2 * static_cast<std::int64_t>(den));
    return static_cast<int>(q);
}

QRect scaleRect(const QRect &rect, LayoutScale scale) {
    const int left = mulDivRound(rect.left(), scale.num, scale.den);
    const int top = mulDivRound(rect.top(), scale.num, scale.den);
    const int right = mulDivRound(rect.left() + rect.width(), scale.num, scale.den);
    const int bottom = mulDivRound(rect.top() + rect.height(), scale.num, scale.den);
    return QRect(left, top, right - left, bottom - top);
}

QSize scaleSize(const QSize &size, LayoutScale scale) {
    return QSize(mulDivRound(size.width(), scale.num, scale.den),
                 mulDivRound(size.height(), scale.num, scale.den));
}

namespace {

// Scales the form's pixel font from the design density to the logical density of the
// form's screen and returns the layout scale that the resulting line height asks for.
LayoutScale scaleFontToDisplay(QWidget *form, const FormDesign &design) {
    const QScreen *screen = form->screen();
    const int dpi =
        screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : design.dpi;
    QFont font = form->font();
    if (dpi != design.dpi && font.pixelSize() > 0) {
        font.setPixelSize(mulDivRound(font.pixelSize(), dpi, design.dpi));
        form->setFont(font);
    }
    return LayoutScale{QFontMetrics(font).height(), design.lineHeight};
}

void scaleControls(const QList<QWidget *> &controls, LayoutScale scale) {
    if (scale.isIdentity())
        return;
    for (QWidget *control : controls)
        control->setGeometry(scaleRect(control->geometry(), scale));
}

// A label's size is its text's extent: its advance and one line of its font. Qt's own
// size hint adds the glyphs' outer bearings, a pixel or two more at some sizes.
void fitLabelsToText(QWidget *parent) {
    for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QFontMetrics metrics = label->fontMetrics();
        label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
    }
}

// One-line fields are as high as their font's line plus their border and margins,
// keeping their top edge and width.
void fitFieldsToFont(QWidget *parent) {
    constexpr int kBorderAndMargins = 8;
    for (QLineEdit *field : parent->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        field->resize(field->width(), field->fontMetrics().height() + kBorderAndMargins);
}

} // namespace

QSize scaleFormToDisplay(QWidget *form, const FormDesign &design, const QList<QWidget *> &controls,
                         const QList<QWidget *> &containers) {
    const LayoutScale scale = scaleFontToDisplay(form, design);
    scaleControls(controls, scale);
    for (QWidget *container : containers) {
        fitLabelsToText(container);
        fitFieldsToFont(container);
    }
    return scaleSize(design.clientSize, scale);
}

} // namespace gui::look
