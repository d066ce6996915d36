/*
 * Checks when Cut, Copy and Paste are enabled and what they do, as the focused field, its
 * selection, its read-only flag and the clipboard change. Each test starts with a freshly shown
 * form and the text "clip" on the clipboard; focusField() then sets up a field, and states() reads
 * the three actions in the order cut, copy, paste. The clipboard is shared with the whole
 * application, so init() sets it anew and tests that need it without text call emptyClipboard().
 */
#include "command_form.h"

#include <QAction>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Counts the presses of letter keys that reach a widget.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        // The ShortcutOverride event that Qt sends ahead of a key press has another type and is
        // not counted.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // The comparison adds 1 for a key from A to Z and 0 for others, such as a modifier
            // pressed by itself.
            presses += key >= Qt::Key_A && key <= Qt::Key_Z;
        }
        // Returning false lets the event go on to the field, so counting does not change what is
        // typed.
        return false;
    }
};

void emptyClipboard() {
    // An image alone: the clipboard holds something, but no text.
    auto *data = new QMimeData;
    data->setData("image/png", QByteArray("\x89PNG"));
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

// Tests for the edit commands. The helpers look parts up by object name on the current form, so
// they are valid only between init() and cleanup().
class EditActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CommandForm> f;

    QLineEdit *field(const char *name) { return f->part<QLineEdit>(name); }
    bool enabled(const char *action) { return f->part<QAction>(action)->isEnabled(); }
    // In the order cut, copy, paste, which the expected lists in the tests follow.
    QList<bool> states() {
        return {enabled("EditCut1"), enabled("EditCopy1"), enabled("EditPaste1")};
    }

    // The order matters: setText() drops any selection, so the selection is set last. The mouse
    // reason avoids the select-all that a field may do on keyboard entry. A selectLength of 0
    // leaves just the caret.
    void focusField(const char *name, const QString &text, int selectFrom, int selectLength) {
        field(name)->setText(text);
        field(name)->setFocus(Qt::MouseFocusReason);
        field(name)->setSelection(selectFrom, selectLength);
    }

private slots:
    void init() {
        // Set before the form exists, so that Paste depends on the focus alone until a test
        // changes the clipboard.
        QGuiApplication::clipboard()->setText("clip");
        f = std::make_unique<CommandForm>();
        QVERIFY(f->show());
    }
    void cleanup() { f.reset(); }

    void focusOnAButtonGreysAllThree() {
        // At start the focus rests on OK.
        QCOMPARE(QApplication::focusWidget(), f->part<QWidget>("Button1"));
        QCOMPARE(states(), QList<bool>({false, false, false}));
        focusField("Edit2", "abc", 0, 3);
        QCOMPARE(states(), QList<bool>({true, true, true}));
        // Leaves "abc" selected in Edit2: the actions must go grey because of the focus, though
        // there is still a selection.
        f->part<QPushButton>("Button3")->setFocus(Qt::TabFocusReason);
        QCOMPARE(states(), QList<bool>({false, false, false}));
        // The toolbar buttons and menu items must follow the actions, not just the actions
        // themselves.
        for (const char *view : {"ToolButton4", "ToolButton5", "ToolButton6"})
            QVERIFY(!f->part<QToolButton>(view)->isEnabled());
        for (const char *item : {"CutItem", "CopyItem", "PasteItem"})
            QVERIFY(!f->part<QAction>(item)->isEnabled());
    }

    // A window not yet active has no field to act on, from the first idle moment
    // on, though the clipboard holds text. (Qt's offscreen platform activates every
    // window it shows, so this one stays unshown.)
    void aWindowNotYetActiveGreysAllThree() {
        CommandForm other;
        QVERIFY(!other.form->isActiveWindow());
        // Paste is built enabled, so its turning grey shows that the first update has run. Cut and
        // Copy start grey and would prove nothing if they were checked before it.
        QTRY_VERIFY(!other.part<QAction>("EditPaste1")->isEnabled());
        QVERIFY(!other.part<QAction>("EditCut1")->isEnabled());
        QVERIFY(!other.part<QAction>("EditCopy1")->isEnabled());
    }

    void statesFollowTheFocusedField_data() {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("clipboardText");
        QTest::addColumn<QList<bool>>("cutCopyPaste");
        const bool y = true, n = false;
        // Cut needs a selection in a writable field, Copy needs a selection, and Paste needs a
        // writable field and text on the clipboard. The read-only row therefore leaves Copy alone
        // enabled.
        QTest::newRow("caret only") << "Edit2" << 0 << n << y << QList<bool>{n, n, y};
        QTest::newRow("selection") << "Edit2" << 2 << n << y << QList<bool>{y, y, y};
        QTest::newRow("no text on clipboard") << "Edit2" << 2 << n << n << QList<bool>{y, y, n};
        QTest::newRow("read-only") << "Edit3" << 2 << y << y << QList<bool>{n, y, n};
        QTest::newRow("score field") << "Edit4" << 4 << n << y << QList<bool>{y, y, y};
    }

    void statesFollowTheFocusedField() {
        QFETCH(QString, fieldName);
        QFETCH(int, selectionLength);
        QFETCH(bool, readOnly);
        QFETCH(bool, clipboardText);
        QFETCH(QList<bool>, cutCopyPaste);
        // Kept in a local variable because constData() points into it for the rest of the test.
        const QByteArray name = fieldName.toLatin1();
        focusField(name.constData(), "q3xe", 1, 0);
        field(name.constData())->setReadOnly(readOnly);
        if (!clipboardText)
            emptyClipboard();
        // Selected after the other changes. From position 1 of "q3xe", a length of 2 selects "3x",
        // and a length of 4 is cut off at the end and selects "3xe".
        field(name.constData())->setSelection(1, selectionLength);
        // Lets updates that are still queued run before the states are read.
        QCoreApplication::processEvents();
        QCOMPARE(states(), cutCopyPaste);
    }

    // Applies changes one after another to the same field and reads the states right after each,
    // without processing events in between, so an update that comes late fails.
    void statesFollowEachChange() {
        focusField("Edit2", "abc", 0, 2);
        const bool y = true, n = false;
        // Each step builds on the one before, so their order matters. The selected "ab" lasts
        // until "deselected"; typing z then gives "abzc" with the caret behind the z, and
        // Shift+Home selects "abz".
        const struct {
            const char *change;
            std::function<void()> apply;
            QList<bool> cutCopyPaste;
        } steps[] = {
            {"read-only", [&] { field("Edit2")->setReadOnly(true); }, {n, y, n}},
            {"writable", [&] { field("Edit2")->setReadOnly(false); }, {y, y, y}},
            {"no text on clipboard", emptyClipboard, {y, y, n}},
            {"text on clipboard", [] { QGuiApplication::clipboard()->setText("t"); }, {y, y, y}},
            {"deselected", [&] { field("Edit2")->deselect(); }, {n, n, y}},
            {"typed over", [&] { QTest::keyClicks(field("Edit2"), "z"); }, {n, n, y}},
            {"selected by keys",
             [&] { QTest::keyClick(field("Edit2"), Qt::Key_Home, Qt::ShiftModifier); },
             {y, y, y}},
            {"focus on OK", [&] { f->part<QWidget>("Button1")->setFocus(); }, {n, n, n}},
        };
        for (const auto &step : steps) {
            step.apply();
            QVERIFY2(states() == step.cutCopyPaste, step.change);
        }
    }

    void shortcutsRunTheEditCommands() {
        // Selects "3x", so cutting leaves "qe" and puts "3x" on the clipboard for the pastes
        // below.
        focusField("Edit2", "q3xe", 1, 2);
        QTest::keyClick(field("Edit2"), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(field("Edit2")->text(), QString("qe"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("3x"));

        // Into the result field, also through the toolbar button and the menu item.
        focusField("Edit3", "", 0, 0);
        QTest::keyClick(field("Edit3"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field("Edit3")->text(), QString("3x"));
        // The caret stands behind the first paste, so the second one appends.
        f->part<QToolButton>("ToolButton6")->click();
        QCOMPARE(field("Edit3")->text(), QString("3x3x"));
        field("Edit3")->setSelection(0, 1);
        f->part<QAction>("CopyItem")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("3"));
        // Replaces the selected "3" with the copied "3", which is why the text stays the same.
        f->part<QAction>("PasteItem")->trigger();
        QCOMPARE(field("Edit3")->text(), QString("3x3x"));
    }

    void greyedShortcutsAreSwallowed() {
        focusField("Edit4", "abc", 3, 0);
        // With no selection and no text on the clipboard, all three commands are grey.
        emptyClipboard();
        KeyCounter counter;
        field("Edit4")->installEventFilter(&counter);
        for (Qt::Key key : {Qt::Key_X, Qt::Key_C, Qt::Key_V})
            QTest::keyClick(field("Edit4"), key, Qt::ControlModifier);
        // The keys neither run a command nor arrive at the field, where QLineEdit would handle
        // them by itself.
        QCOMPARE(counter.presses, 0);
        QCOMPARE(field("Edit4")->text(), QString("abc"));
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
        // Plain typing still reaches the field.
        QTest::keyClick(field("Edit4"), Qt::Key_D);
        // Also proves that the counter was working while it stayed at 0.
        QCOMPARE(counter.presses, 1);
        QCOMPARE(field("Edit4")->text(), QString("abcd"));
    }

    void editMenuWorkedByKeysActsOnTheFocusedField() {
        focusField("Edit2", "q3xe", 0, 2);
        auto *menu = f->part<QMenu>("Edit1");
        // Alt+E opens the menu titled "&Edit", and T below picks "Cu&t". The command must act on
        // Edit2 although the keys now go to the menu.
        QTest::keyClick(field("Edit2"), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(f->part<QAction>("CutItem")->isEnabled());
        QTest::keyClick(menu, Qt::Key_T);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(field("Edit2")->text(), QString("xe"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("q3"));
    }

    void openingTheMenuBringsTheStatesUpToDate() {
        focusField("Edit2", "abc", 0, 3);
        auto *cut = f->part<QAction>("EditCut1");
        cut->setEnabled(false); // as if the last update had been missed
        auto *menu = f->part<QMenu>("Edit1");
        menu->popup(QPoint(0, 0));
        // popup() returns without waiting for the menu to close, so the state must have been
        // refreshed while the menu was opening.
        QVERIFY(f->part<QAction>("CutItem")->isEnabled());
        menu->close();
        // Made stale a second time, now for the shortcut: Ctrl+X has to bring the state up to date
        // by itself, or the key would be swallowed.
        cut->setEnabled(false);
        QTest::keyClick(field("Edit2"), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(field("Edit2")->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("abc"));
    }
};

QTEST_MAIN(EditActionsTest)
#include "edit_actions_test.moc"
