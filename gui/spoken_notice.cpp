#include "gui/spoken_notice.h"

#include <QAccessible>
#include <QWidget>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleWidget>
#include <QLabel>
#endif

namespace gui {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

SpokenNotice::SpokenNotice(QWidget *window) : speaker_(window) {}

void SpokenNotice::announce(const QString &text) {
    QAccessibleAnnouncementEvent announcement(speaker_, text);
    QAccessible::updateAccessibility(&announcement);
}

#else

namespace {
const QLatin1String noticeName("SpokenNotice");

QAccessibleInterface *notificationInterface(const QString &className, QObject *object) {
    if (className == QLatin1String("QWidget") && object->objectName() == noticeName)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

QWidget *makeNotification(QWidget *window) {
    // Qt gives a plain widget the role Client; a factory, installed once, gives ours.
    static const bool factoryInstalled = (QAccessible::installFactory(notificationInterface), true);
    Q_UNUSED(factoryInstalled);
    // Named before it joins the window, so that its interface is never made without the name.
    auto *notification = new QWidget;
    notification->setObjectName(noticeName);
    notification->setFixedSize(0, 0);
    // The text is a label inside the notification, not the notification's own name:
    // Orca speaks a notification's role and the labels in it, and flashes those
    // labels alone on the braille display, which a name leaves empty.
    new QLabel(notification);
    notification->setParent(window);
    return notification;
}
} // namespace

SpokenNotice::SpokenNotice(QWidget *window) : speaker_(makeNotification(window)) {}

void SpokenNotice::announce(const QString &text) {
    // Reported, not redone: hiding and showing the widget itself cost the
    // window a kilobyte of memory an answer.
    speaker_->findChild<QLabel *>()->setText(text);
    QAccessibleEvent shown(speaker_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#endif

} // namespace gui
