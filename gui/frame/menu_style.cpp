/*
 * Wraps a style of the same name as the application's so that greyed menu items can be
 * highlighted. The style hint lets a menu make such an item current, and the drawing code paints
 * the highlight; everything else goes to the base style unchanged.
 */
#include "gui/frame/menu_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace gui::frame {

// Built from the style's name, the proxy gets a base instance of its own; given the application's
// style object, it would take ownership of it.
GreyedItemMenuStyle::GreyedItemMenuStyle(QObject *parent)
    : QProxyStyle(QApplication::style()->name()) {
    setParent(parent);
}

int GreyedItemMenuStyle::styleHint(StyleHint hint, const QStyleOption *option,
                                   const QWidget *widget, QStyleHintReturn *returnData) const {
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void GreyedItemMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                                      QPainter *painter, const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const bool greyedAndHighlighted = element == CE_MenuItem && item &&
                                      (item->state & State_Selected) &&
                                      !(item->state & State_Enabled);
    if (!greyedAndHighlighted) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Styles draw no highlight under a greyed item: lay one down, then the
    // greyed item on top of it.
    painter->fillRect(item->rect, item->palette.brush(QPalette::Active, QPalette::Highlight));
    // The option is const, so a copy drops the selected state and the base style draws a plain
    // greyed item.
    QStyleOptionMenuItem plain(*item);
    plain.state &= ~State_Selected;
    QProxyStyle::drawControl(element, &plain, painter, widget);
}

} // namespace gui::frame
