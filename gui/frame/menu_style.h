#pragma once

#include <QProxyStyle>

namespace gui::frame {

// The application's style for menus, except that a greyed item can be
// highlighted by the pointer and the keys like any other, so that its hint
// shows; choosing it still does nothing.
class GreyedItemMenuStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit GreyedItemMenuStyle(QObject *parent);

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
};

} // namespace gui::frame
