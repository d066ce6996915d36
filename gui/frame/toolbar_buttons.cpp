#include "gui/frame/toolbar_buttons.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

#include <algorithm>

namespace gui::frame {

namespace {
constexpr int kIndent = 5;
constexpr QSize kButtonSize{23, 22};
constexpr int kSeparatorWidth = 8;
} // namespace

void arrangeToolBar(QToolBar *bar, const QStringList &itemNames) {
    // Qt's toolbar layout takes the buttons' left edge from the top margin and
    // their top edge from the left one, so the two must be the same.
    bar->layout()->setContentsMargins(kIndent, kIndent, 0,
                                      bar->height() - kIndent - kButtonSize.height());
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
        item->setObjectName(itemNames.value(i));
    }
}

int toolBarWidth(const QToolBar &bar, int clientWidth) {
    return std::max(clientWidth, bar.sizeHint().width());
}

} // namespace gui::frame
