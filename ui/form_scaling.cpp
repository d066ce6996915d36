/*
 * Adapts a form laid out in design pixels to the font it really gets. scaleFontToDisplay sets the
 * font and returns the ratio of real to designed line height, which scaleControls applies to the
 * controls. The two fit functions belong after that, since scaling would alter the sizes they set.
 */
#include "form_scaling.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>

namespace ui {

// Rounds to nearest, halves away from zero, for a positive `den`: 5 * 3 / 2 becomes (30 + 2) / 4 =
// 8, and -5 gives -8. The 64-bit product cannot overflow.
int mulDivRound(int value, int num, int den) {
    const auto product = static_cast<std::int64_t>(value) * num;
    const std::int64_t twice = 2 * product;
    const std::int64_t q =
        (twice + (twice >= 0 ? den : -den)) / (2 * static_cast<std::int64_t>(den));
    return static_cast<int>(q);
}

// Scales edges, not widths, so that neighbours still meet. At 3/2, left 1 and width 1 become 2 and
// 1, ending at 3, where a neighbour from 2 now starts.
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

LayoutScale scaleFontToDisplay(QWidget *form, int designDpi, int designLineHeight) {
    const QScreen *screen = form->screen();
    const int dpi =
        screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : designDpi;
    QFont font = form->font();
    // A font set in points has pixel size -1 and is left alone.
    if (dpi != designDpi && font.pixelSize() > 0) {
        font.setPixelSize(mulDivRound(font.pixelSize(), dpi, designDpi));
        form->setFont(font);
    }
    return LayoutScale{QFontMetrics(font).height(), designLineHeight};
}

void scaleControls(const QList<QWidget *> &controls, LayoutScale scale) {
    if (scale.isIdentity())
        return;
    for (QWidget *control : controls)
        control->setGeometry(scaleRect(control->geometry(), scale));
}

void fitLabelsToText(QWidget *parent) {
    // The text's extent: its advance and one line of its font. Qt's own size hint adds the
    // glyphs' outer bearings, a pixel or two more at some sizes.
    for (QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        // Each label is measured with its own font, which may differ from the form's.
        const QFontMetrics metrics = label->fontMetrics();
        label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
    }
}

void fitFieldsToFont(QWidget *parent) {
    constexpr int kBorderAndMargins = 8;
    for (QLineEdit *field : parent->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        field->resize(field->width(), field->fontMetrics().height() + kBorderAndMargins);
}

} // namespace ui
