/*
 * Checks what a screen reader gets from the quiz form: the names, roles and descriptions of its
 * controls, and the verdict announced after each answer. Each test runs on a new form, while one
 * RecordingPlayer serves them all. The checks on names walk the window's accessible tree. The
 * announcement test instead installs a handler for Qt's accessibility events, which fills a
 * file-wide list that is then filtered by control and compared with what the form showed.
 */
#include "recording_player.h"
#include "tsdiappform.h"

#include <QAccessible>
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
    // The limit counts all nodes collected so far, not the depth. The null check covers a window
    // or child without an interface.
    if (!node || out.size() > 10000) // a tree that loops back on itself must still end
        return;
    out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

// Qt owns the interfaces, so they must not be deleted, nor used once the window is gone.
std::vector<QAccessibleInterface *> accessibleTree(QWidget *window) {
    std::vector<QAccessibleInterface *> nodes;
    collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// What the accessibility layer was told about text changes, copied out of the
// short-lived events.
struct TextAnnouncement {
    // Compared with a control's address to tell which field changed.
    QObject *object;
    QString inserted;
};
// File-wide because Qt takes the handler as a plain function pointer, which can carry no state of
// its own.
std::vector<TextAnnouncement> announcements;

// New text can arrive as an insertion or as an update that replaces older text, so both are
// recorded. The event type has to be tested first, as it decides which cast is valid.
void recordAnnouncement(QAccessibleEvent *event) {
    if (event->type() == QAccessible::TextInserted)
        announcements.push_back(
            {event->object(), static_cast<QAccessibleTextInsertEvent *>(event)->textInserted()});
    if (event->type() == QAccessible::TextUpdated)
        announcements.push_back(
            {event->object(), static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted()});
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // Declared before the form, which is built on it, so that it is destroyed after it.
    RecordingPlayer player;
    std::unique_ptr<TSDIAppForm> form;

    template <typename T> T *control(const QString &name) {
        // Null also when the control exists but is not a T. qFatal ends the program, so callers
        // need no check of their own.
        T *widget = form->findChild<T *>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

    // Keeps only the changes to Edit3, in order. Typing an answer into Edit2 may be announced as
    // well and must not count.
    QStringList verdictsAnnounced() {
        QStringList texts;
        for (const TextAnnouncement &a : announcements)
            if (a.object == control<QLineEdit>("Edit3"))
                texts << a.inserted;
        return texts;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The player outlives the
    // form, so its record has to be emptied here.
    void init() {
        player.played.clear();
        form = std::make_unique<TSDIAppForm>(player);
        form->show();
        // The tests need a window really on screen: one of them skips invisible controls, another
        // clicks buttons.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Runs after a failed test too, so no form is left over for the next one.
    void cleanup() { form.reset(); }

    // Qt Test finds this table by the _data suffix and runs the test of the same name once per
    // row.
    void quizControlsAreNamedInTheAccessibleTree_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("entry") << "Edit2"
                               << "Call sign heard" << int(QAccessible::EditableText);
        QTest::newRow("result") << "Edit3"
                                << "Result" << int(QAccessible::EditableText);
        QTest::newRow("score") << "Edit4"
                               << "Answers - errors" << int(QAccessible::EditableText);
        QTest::newRow("ok") << "Button1"
                            << "OK" << int(QAccessible::Button);
        QTest::newRow("start") << "Button3"
                               << "Start" << int(QAccessible::Button);
    }
    void quizControlsAreNamedInTheAccessibleTree() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        // `this->` is needed because the QFETCH variable `control` hides the member function of
        // that name.
        QWidget *widget = this->control<QWidget>(control);
        QAccessibleInterface *found = nullptr;
        // Searches the tree instead of asking the widget for its interface, which would not show
        // that a reader can get to it from the window.
        for (QAccessibleInterface *node : accessibleTree(form.get()))
            if (node->object() == widget)
                found = node;
        QVERIFY2(found, "not reachable from the window");
        QCOMPARE(found->text(QAccessible::Name), name);
        QCOMPARE(int(found->role()), role);
        // A description that only repeats the name would tell the listener nothing more.
        const QString description = found->text(QAccessible::Description);
        QVERIFY(!description.isEmpty());
        QVERIFY(description != name);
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
        // Without a minimum, an empty tree would pass with nothing checked. Five is the number of
        // controls named in the table above.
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
        // The captions on screen stay as they are: Button3 shows "старт" though its accessible
        // name is "Start".
        QCOMPARE(control<QPushButton>("Button1")->text(), QString("ОК"));
        QCOMPARE(control<QPushButton>("Button3")->text(), QString("старт"));
    }

    // A screen reader hears each verdict, a repeated one too, as text put into
    // the result field.
    void verdictIsAnnouncedOnEveryAnswer() {
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        QVERIFY(platform);
        // Qt drops accessibility updates while the layer is inactive, so without this the handler
        // would hear nothing.
        platform->setActive(true);
        announcements.clear();
        QAccessible::installUpdateHandler(recordAnnouncement);
        // A failing QVERIFY returns from the function at once, so the handler and the active state
        // are undone by a guard and not at the end.
        const auto restore = qScopeGuard([platform] {
            QAccessible::installUpdateHandler(nullptr);
            platform->setActive(false);
        });

        QTest::mouseClick(control<QPushButton>("Button3"), Qt::LeftButton);
        QStringList shown;
        for (const char *answer : {"q3xe", "q3xe", "q3xe", "zzz", "zzz", "q3xi"}) {
            control<QLineEdit>("Edit2")->setText(answer);
            QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
            shown << control<QLineEdit>("Edit3")->text();
        }
        // Each verdict must come twice running, or a repeat going unheard would pass.
        const auto repeated = [&shown](const QString &verdict) {
            // Compares neighbours only: for ok, ok, Неверно it finds "ok" but not "Неверно". An
            // empty or single-entry list gives false.
            for (qsizetype i = 1; i < shown.size(); ++i)
                if (shown[i - 1] == verdict && shown[i] == verdict)
                    return true;
            return false;
        };
        QVERIFY(repeated("ok") && repeated("Неверно"));
        // Compares number and order as well as text, so an unheard repeat makes the list too short
        // and a double announcement too long.
        QCOMPARE(verdictsAnnounced(), shown);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
