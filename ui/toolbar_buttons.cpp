/*
 * Lays out a toolbar in fixed pixel sizes and names its item widgets. The bar's height and actions
 * are read once, so both must be set beforehand.
 */
#include "toolbar_buttons.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

#include <algorithm>

namespace ui {

namespace {
constexpr int kIndent = 5;
constexpr QSize kButtonSize{23, 22};
constexpr int kSeparatorWidth = 8;
} // namespace

void arrangeToolBar(QToolBar *bar, const QStringList &itemNames) {
    // A bar 30 high gets (30 - 22) / 2 = 4 pixels above and below.
    const int verticalMargin = (bar->height() - kButtonSize.height()) / 2;
    bar->layout()->setContentsMargins(kIndent, verticalMargin, 0, verticalMargin);
    bar->layout()->setSpacing(0);
    const QList<QAction *> actions = bar->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QWidget *item = bar->widgetForAction(actions[i]);
        if (!item)
            continue;
        if (actions[i]->isSeparator())
            item->setFixedWidth(kSeparatorWidth);
        else
            item->setFixedSize(kButtonSize);
        // Names go by action position, separators included; past the list's end the name is empty.
        item->setObjectName(itemNames.value(i));
    }
}

int toolBarWidth(const QToolBar &bar, int clientWidth) {
    return std::max(clientWidth, bar.sizeHint().width());
}

} // namespace ui
