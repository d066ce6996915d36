#include "gui/tsdiappform.h"
#include "named_child.h"
#include "recording_player.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <vector>

namespace {

// Everything a screen reader can reach: the window's accessible tree, depth first.
void collect(QAccessibleInterface *node, std::vector<QAccessibleInterface *> &out) {
    if (!node || out.size() > 10000) // a tree that loops back on itself must still end
        return;
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

std::vector<QAccessibleInterface *> accessibleTree(QWidget *window) {
    std::vector<QAccessibleInterface *> nodes;
    collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// What a screen reader was told, in order: the notifications that appeared,
// with their text as it was when each appeared.
std::vector<QString> notices;

// What a screen reader is told to say and show: Qt 6.8's announcements, and
// before it the appearance of a notification. Orca speaks a notification's role,
// its name and the labels in it, but puts only those labels on a braille display,
// so the text must be a label's and the name must not repeat it.
void recordNotice(QAccessibleEvent *event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        notices.push_back(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
#else
    QAccessibleInterface *iface = event->accessibleInterface();
    if (event->type() != QAccessible::ObjectShow || !iface ||
        iface->role() != QAccessible::Notification)
        return;
    QStringList labels;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i);
            child->role() == QAccessible::StaticText && !child->state().invisible)
            labels << child->text(QAccessible::Name);
    notices.push_back(iface->text(QAccessible::Name) + u'|' + labels.join(u' '));
#endif
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    RecordingPlayer player;
    std::unique_ptr<TSDIAppForm> form;

    template <typename T> T *control(const QString &name) {
        return namedChild<T>(form.get(), name.toLatin1().constData());
    }

private slots:
    void init() {
        player.played.clear();
        form = std::make_unique<TSDIAppForm>(player);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    // A screen-reader or voice-control user hears and says what the screen
    // shows: a button is named by its caption, a field by the label beside it.
    void quizControlsAreNamedAsTheScreenReads_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("label");
        const int edit = QAccessible::EditableText;
        const int button = QAccessible::Button;
        QTest::newRow("entry") << "Edit2"
                               << "ЗНАК ?" << edit << "Label2";
        QTest::newRow("result") << "Edit3"
                                << "РЕЗУЛЬТАТ" << edit << "Label3";
        QTest::newRow("score") << "Edit4"
                               << "№теста   -ошибок" << edit << "Label4";
        QTest::newRow("ok") << "Button1"
                            << "ОК" << button << "";
        QTest::newRow("start") << "Button3"
                               << "старт" << button << "";
    }
    void quizControlsAreNamedAsTheScreenReads() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, label);
        QWidget *widget = this->control<QWidget>(control);
        QAccessibleInterface *found = nullptr;
        for (QAccessibleInterface *node : accessibleTree(form.get()))
            if (node->object() == widget)
                found = node;
        QVERIFY2(found, "not reachable from the window");
        QCOMPARE(found->text(QAccessible::Name), name);
        QCOMPARE(int(found->role()), role);
        const QString description = found->text(QAccessible::Description);
        QVERIFY(!description.isEmpty());
        QVERIFY(description != name);

        QList<QObject *> labelledBy;
        for (const auto &[other, relation] : found->relations(QAccessible::Label))
            labelledBy << other->object();
        if (label.isEmpty()) {
            QVERIFY(labelledBy.isEmpty());
            return;
        }
        QCOMPARE(labelledBy, QList<QObject *>{this->control<QLabel>(label)});
        QCOMPARE(this->control<QLabel>(label)->text(), name);
    }

    void everyVisibleButtonAndFieldHasANameAndDescription() {
        int checked = 0;
        for (QAccessibleInterface *node : accessibleTree(form.get())) {
            const QAccessible::Role role = node->role();
            if (node->state().invisible ||
                (role != QAccessible::Button && role != QAccessible::EditableText))
                continue;
            ++checked;
            const QString what = node->object() ? node->object()->objectName() : QString();
            QVERIFY2(!node->text(QAccessible::Name).isEmpty(), qPrintable(what));
            QVERIFY2(!node->text(QAccessible::Description).isEmpty(), qPrintable(what));
        }
        QVERIFY(checked >= 5);
    }

    // The names are for screen readers only: nothing a sighted user sees or
    // hovers over may come from them.
    void namesAddNothingVisible() {
        for (const char *name : {"Edit2", "Edit3", "Edit4", "Button1", "Button3"}) {
            QWidget *widget = control<QWidget>(name);
            QVERIFY2(widget->toolTip().isEmpty(), name);
            QVERIFY2(widget->statusTip().isEmpty(), name);
            QVERIFY2(widget->whatsThis().isEmpty(), name);
            if (auto *edit = qobject_cast<QLineEdit *>(widget))
                QVERIFY2(edit->placeholderText().isEmpty(), name);
        }
        QCOMPARE(control<QPushButton>("Button1")->text(), QString("ОК"));
        QCOMPARE(control<QPushButton>("Button3")->text(), QString("старт"));
    }

    // After every press of OK a screen reader is told the verdict and the score,
    // a repeated verdict too, and after Start that a run began; the focus stays
    // on the button pressed.
    void everyPressIsAnnouncedWithoutMovingTheFocus() {
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        platform->setActive(true);
        notices.clear();
        QAccessible::installUpdateHandler(recordNotice);
        const auto restore = qScopeGuard([platform] {
            QAccessible::installUpdateHandler(nullptr);
            platform->setActive(false);
        });
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const auto press = [this](const char *name) {
            auto *button = control<QPushButton>(name);
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), button);
        };

        press("Button3");
        press("Button3");
        for (const char *answer : {"q3xe", "q3xe", "zzz", "zzz"}) {
            control<QLineEdit>("Edit2")->setText(answer);
            press("Button1");
        }
        std::vector<QString> expected{
            "Тест начат", "Тест начат", "ok, 1 -0", "ok, 2 -0", "Неверно, 3 -1", "Неверно, 4 -2",
        };
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        for (QString &text : expected)
            text.prepend(u'|');
#endif
        QCOMPARE(notices, expected);
    }

    // Start changes no field, so the window must look the same after it: the
    // announcement is for the ear only.
    void announcementShowsNothing() {
        auto *start = control<QPushButton>("Button3");
        start->setFocus(Qt::TabFocusReason);
        const QImage before = form->grab().toImage();
        QTest::keyClick(start, Qt::Key_Space);
        QCOMPARE(player.played.size(), size_t(1));
        QCOMPARE(form->grab().toImage(), before);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
