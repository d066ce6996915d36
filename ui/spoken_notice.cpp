#include "ui/spoken_notice.h"

#include <QAccessibleWidget>

namespace gui {

namespace {
QAccessibleInterface *notificationInterface(const QString &className, QObject *object) {
    if (className == QLatin1String(SpokenNotice::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}
} // namespace

SpokenNotice::SpokenNotice(QWidget *parent) : QWidget(parent) {
    // Qt gives a plain widget the role Client; a factory, installed once, gives ours.
    static const bool factoryInstalled = (QAccessible::installFactory(notificationInterface), true);
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("SpokenNotice"));
    setFixedSize(0, 0);
}

void SpokenNotice::announce(const QString &text) {
    // Reported, not redone: hiding and showing the widget itself cost the
    // window a kilobyte of memory an answer.
    setAccessibleName(text);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace gui
