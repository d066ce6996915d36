/*
 * Exercises the main window as a user would: layout, fonts, focus, keys, and whole quiz runs by
 * mouse and keyboard. Each test gets a new TSDIAppForm that is shown and made active, because
 * focus and key handling depend on an active window. The form plays into a RecordingPlayer, whose
 * list of names stands in for sound and is cleared where a test wants to see one step alone.
 * Expected positions come from form_places for the density given by promisedDpi(), which has to
 * match the screen's.
 */
#include "active_window.h"
#include "app/application.h"
#include "form_places.h"
#include "gui/tsdiappform.h"
#include "named_child.h"
#include "odd_entries.h"
#include "promised_density.h"
#include "recording_player.h"
#include "worked_run.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Tests for the main window. One object serves the whole run, so `player` lasts through all tests
// while `form` is replaced for each.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The form is constructed with this player, so the player is declared first and destroyed
    // last.
    RecordingPlayer player;
    std::unique_ptr<TSDIAppForm> form;

    QLineEdit *edit(const char *name) { return namedChild<QLineEdit>(form.get(), name); }
    QPushButton *button(const char *name) { return namedChild<QPushButton>(form.get(), name); }
    // Null when no widget of the application has the focus.
    QWidget *focused() { return QApplication::focusWidget(); }

    // Selecting the old text first makes the typed text replace it. The mouse reason keeps
    // keyboard entry's own selecting out of the picture.
    void typeAnswer(const QString &text) {
        edit("Edit2")->setFocus(Qt::MouseFocusReason);
        edit("Edit2")->selectAll();
        QTest::keyClicks(edit("Edit2"), text);
    }

    // How a control looks while another window is active; null if the windows
    // would not take turns.
    QImage lookWhileInactive(QWidget *control) {
        QWidget other;
        other.show();
        if (!makeActive(&other))
            return {};
        // Taken while `other` is still active; the control keeps its place as the form's focus
        // widget meanwhile.
        const QImage look = control->grab().toImage();
        other.hide();
        // The form has to be active again for the tests that go on using it, so a failure to get
        // back also gives a null image.
        return makeActive(form.get()) ? look : QImage();
    }

private slots:
    void init() {
        // The recordings would otherwise carry over from the test before.
        player.played.clear();
        form = std::make_unique<TSDIAppForm>(player);
        form->show();
        QVERIFY(makeActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void showsTheQuizAtItsDesignedPlaces() {
        QCOMPARE(promisedDpi(), form_places::kMainWindowDesignDpi);
        QCOMPARE(qRound(form->screen()->logicalDotsPerInchY()), promisedDpi());
        QCOMPARE(form->windowTitle(), QString("SDI Application"));
        const std::map<QString, QString> texts{
            {"Button1", "ОК"},
            {"Button3", "старт"},
            {"Label1", "ТЕСТ АЗБУКИ МОРЗЕ (ПОЗЫВНЫЕ-1)"},
            {"Label2", "ЗНАК ?"},
            {"Label3", "РЕЗУЛЬТАТ"},
            {"Label4", "№теста   -ошибок"},
            {"Label5", "Вначале жмем  старт, потом вводим(мелкими) ответ где (ЗНАК ?)и кнопку ОК."},
        };
        // Names missing from the table are expected to be empty, which covers the edit fields:
        // they start without text.
        auto textOf = [&](const char *name) {
            const auto found = texts.find(QString::fromLatin1(name));
            return found == texts.end() ? QString() : found->second;
        };
        const form_places::WindowPlaces &places = form_places::at(promisedDpi())->mainWindow;
        // Controls are compared by their full rectangle. The labels below are sized to their text,
        // so their place, height and width are checked separately.
        for (const form_places::Control &control : places.controls) {
            QWidget *w = namedChild<QWidget>(form.get(), control.name);
            QCOMPARE(w->geometry(), control.rect);
            QCOMPARE(w->property("text").toString(), textOf(control.name));
        }
        for (const form_places::Label &label : places.labels) {
            QLabel *l = namedChild<QLabel>(form.get(), label.name);
            QCOMPARE(l->pos(), label.topLeft);
            QCOMPARE(l->text(), textOf(label.name));
            QCOMPARE(l->height(), places.lineHeight); // the line height of the window font
            // Sized to its text (the label rounds the text's advance up to whole pixels).
            QVERIFY(std::abs(l->width() - l->fontMetrics().horizontalAdvance(l->text())) <= 1);
        }
        QVERIFY(namedChild<QLabel>(form.get(), "Label5")->font().italic());
        QVERIFY(!namedChild<QLabel>(form.get(), "Label1")->font().italic());

        // The client area below the menu bar, holding the toolbar and status bar.
        QWidget *client = form->centralWidget();
        QCOMPARE(client->pos().x(), 0);
        QCOMPARE(client->width(), places.client.width());
        // The central widget ends above the status bar, so the two heights are added to get the
        // designed client height.
        QCOMPARE(client->height() + form->statusBar()->height(), places.client.height());
        QCOMPARE(form->statusBar()->height(), form_places::kStatusBarHeight);
        QCOMPARE(namedChild<QToolBar>(form.get(), "ToolBar1")->geometry(),
                 QRect(0, 0, places.client.width(), form_places::kToolBarHeight));
    }

    void statusBarShowsHintsInThePlatformsStatusFont() {
        const QFont statusFont = form->statusBar()->font();
        QCOMPARE(statusFont, QApplication::font("QStatusBar"));
        // Without this, the comparison above could pass just because both fonts are the same.
        QVERIFY(statusFont != form->font());
        QCOMPARE(form->statusBar()->height(), form_places::kStatusBarHeight);
    }

    void resizingKeepsControlsInPlaceAndStretchesTheBars() {
        const QRect okBefore = button("Button1")->geometry();
        const QRect entryBefore = edit("Edit2")->geometry();
        // One size is smaller than the designed client area and one is larger, at either density
        // listed in scalesToTheScreensDensity().
        for (const QSize size : {QSize(300, 200), QSize(1200, 900)}) {
            form->resize(size);
            // Lets the bars be laid out for the new size before they are measured.
            QCoreApplication::processEvents();
            QCOMPARE(button("Button1")->geometry(), okBefore);
            QCOMPARE(edit("Edit2")->geometry(), entryBefore);
            QCOMPARE(namedChild<QToolBar>(form.get(), "ToolBar1")->width(), form->width());
            QCOMPARE(form->statusBar()->width(), form->width());
            QCOMPARE(form->statusBar()->height(), form_places::kStatusBarHeight);
            QCOMPARE(namedChild<QToolBar>(form.get(), "ToolBar1")->height(),
                     form_places::kToolBarHeight);
        }
    }

    void workedRunThroughTheWidgets() {
        for (const WorkedRunStep &step : workedRun()) {
            // Cleared for each step, so the comparison at the end demands exactly one sound per
            // step.
            player.played.clear();
            if (step.start) {
                QTest::mouseClick(button("Button3"), Qt::LeftButton);
                QCOMPARE(focused(), button("Button3"));
            } else {
                typeAnswer(QString::fromStdString(step.entry));
                QTest::mouseClick(button("Button1"), Qt::LeftButton);
                QCOMPARE(focused(), button("Button1"));
                // Pressing OK must empty the entry field, ready for the next answer.
                QCOMPARE(edit("Edit2")->text(), QString());
            }
            QCOMPARE(edit("Edit3")->text(), QString::fromStdString(step.result));
            QCOMPARE(edit("Edit4")->text(), QString::fromStdString(step.score));
            QCOMPARE(player.played, std::vector<std::string>{step.plays + ".wav"});
        }
    }

    void focusStartsOnOkAndTabCycles() {
        QCOMPARE(focused(), button("Button1"));
        // The order after Button1, where the focus starts. The last entry is Button1 again, which
        // closes the cycle.
        const char *cycle[] = {"Edit3", "Button3", "Edit4", "Edit2", "Button1"};
        for (const char *name : cycle) {
            // Sent to whichever control has the focus now, so each press continues from the one
            // before.
            QTest::keyClick(focused(), Qt::Key_Tab);
            QCOMPARE(focused()->objectName(), QString(name));
        }
        QTest::keyClick(focused(), Qt::Key_Backtab);
        // The cast gives both sides the same type, as QCOMPARE needs.
        QCOMPARE(focused(), static_cast<QWidget *>(edit("Edit2")));
    }

    void enterAndSpaceOnButtonsClickThem() {
        QTest::keyClick(focused(), Qt::Key_Return); // OK before any Start
        QCOMPARE(edit("Edit4")->text(), QString("1 -1"));
        // OK before any Start counts as a wrong answer, so test number and errors rise together:
        // "1 -1", "2 -2", "3 -3".
        QTest::keyClick(focused(), Qt::Key_Space);
        QCOMPARE(edit("Edit4")->text(), QString("2 -2"));
        QTest::keyClick(focused(), Qt::Key_Enter);
        QCOMPARE(edit("Edit4")->text(), QString("3 -3"));
        QCOMPARE(player.played.size(), std::size_t(3));

        button("Button3")->setFocus(Qt::TabFocusReason);
        player.played.clear();
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(player.played, std::vector<std::string>{"q3xe.wav"});
    }

    // Enter must not press OK and Escape must not clear or close anything: the text stays, the
    // score stays empty and no sound plays.
    void enterInTheEntryFieldPressesNothing() {
        typeAnswer("q3xe");
        QTest::keyClick(edit("Edit2"), Qt::Key_Return);
        QTest::keyClick(edit("Edit2"), Qt::Key_Escape);
        QCOMPARE(edit("Edit2")->text(), QString("q3xe"));
        QCOMPARE(edit("Edit4")->text(), QString());
        QVERIFY(player.played.empty());
    }

    void onlyTheEntryFieldSelectsOnKeyboardEntry() {
        for (const char *name : {"Edit2", "Edit3", "Edit4"})
            edit(name)->setText("abc");
        const struct {
            const char *name;
            bool selectsAll;
        } cases[] = {{"Edit2", true}, {"Edit3", false}, {"Edit4", false}};
        for (const auto &c : cases) {
            // Reach the field by Tab from the control before it in the cycle.
            button("Button1")->setFocus(Qt::OtherFocusReason);
            // Takes one press to reach Edit3, three for Edit4 and four for Edit2. The loop ends
            // only if the field is part of the Tab cycle.
            while (focused() != edit(c.name))
                QTest::keyClick(focused(), Qt::Key_Tab);
            QCOMPARE(edit(c.name)->selectedText(), c.selectsAll ? QString("abc") : QString());
        }
        button("Button1")->setFocus(Qt::OtherFocusReason);
        // Entering the same field by mouse must leave its text unselected.
        QTest::mouseClick(edit("Edit2"), Qt::LeftButton, {}, QPoint(5, 12));
        QCOMPARE(focused(), static_cast<QWidget *>(edit("Edit2")));
        QCOMPARE(edit("Edit2")->selectedText(), QString());
    }

    void fieldsHideTheirSelectionWhileTheyLackTheFocus() {
        // The result field, left by Tab and come back to by Shift+Tab.
        QLineEdit *result = edit("Edit3");
        result->setText("abcdef");
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), static_cast<QWidget *>(result));
        // A negative length selects backwards: from 4 back by 3 gives "bcd" with the caret at 1.
        // Coming back must restore both the text and that direction.
        result->setSelection(4, -3);
        QTest::keyClick(result, Qt::Key_Tab);
        const QImage whileAway = result->grab().toImage();
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(result->selectedText(), QString("bcd"));
        QCOMPARE(result->cursorPosition(), 1);
        result->deselect();
        QTest::keyClick(result, Qt::Key_Tab);
        // The field now has no selection, and it must look the same as it did when "bcd" was
        // selected but the focus was elsewhere.
        QCOMPARE(result->grab().toImage(), whileAway);

        // The entry field, while another window is active.
        QLineEdit *entry = edit("Edit2");
        entry->setText("q3xe");
        // A click focuses the field without selecting, so the two-character selection below is the
        // one under test.
        QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(5, 12));
        entry->setSelection(0, 2);
        const QImage selectedLook = lookWhileInactive(entry);
        // A null image means that the windows did not take turns, and comparing two null images
        // would prove nothing.
        QVERIFY(!selectedLook.isNull());
        QCOMPARE(focused(), static_cast<QWidget *>(entry));
        QCOMPARE(entry->selectedText(), QString("q3"));
        entry->deselect();
        QCOMPARE(lookWhileInactive(entry), selectedLook);

        // Keyboard entry still selects the entry field's whole text.
        entry->setSelection(1, 1);
        QTest::keyClick(entry, Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(entry->selectedText(), QString("q3xe"));
    }

    void altF4ClosesTheWindowFromAnyControl() {
        for (const char *name : {"Edit2", "Button3"}) {
            QWidget *control = namedChild<QWidget>(form.get(), name);
            control->setFocus(Qt::TabFocusReason);
            // Delivered straight to the control and not through a window manager, so the program
            // itself must turn the key into a close.
            QTest::keyClick(control, Qt::Key_F4, Qt::AltModifier);
            QVERIFY(!form->isVisible());
            // Closing only hides the form here, so it can be shown again for the next control.
            form->show();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        }
    }

    // Through the field itself: it keeps every character (no length limit) and hands the
    // whole text to the quiz.
    void oddEntriesPassThroughTheFieldWhole() {
        int answers = 0;
        for (const std::string &entry : oddEntries()) {
            const QString text = QString::fromStdString(entry);
            edit("Edit2")->setText(text);
            QCOMPARE(edit("Edit2")->text(), text);
            QTest::mouseClick(button("Button1"), Qt::LeftButton);
            ++answers;
            QCOMPARE(edit("Edit3")->text(), QString::fromUtf8("Неверно"));
            // arg() fills both places with the same number, so the second answer expects "2 -2":
            // every entry counts as one error.
            QCOMPARE(edit("Edit4")->text(), QString("%1 -%1").arg(answers));
        }
    }

    void errorInAHandlerIsShownAndTheProgramGoesOn() {
        // Works only because main() below creates an app::Application; the cast gives null for a
        // plain QApplication.
        auto *application = qobject_cast<app::Application *>(QCoreApplication::instance());
        QVERIFY(application);
        QString shown;
        // Kept so that it can be cut below: `this` outlives the test, but the lambda refers to the
        // local `shown`.
        const auto connection =
            connect(application, &app::Application::errorShown, this, [&](const QString &m) {
                shown = m;
                // Close the error box that is about to open.
                QTimer::singleShot(0, [] {
                    if (QWidget *box = QApplication::activeModalWidget())
                        box->close();
                });
            });
        QObject thrower;
        connect(&thrower, &QObject::objectNameChanged, [] { throw std::runtime_error("boom"); });
        // Throws from within an event handler and not from the test's own call, where the
        // exception would end the test itself.
        QTimer::singleShot(0, &thrower, [&] { thrower.setObjectName("x"); });
        QTRY_COMPARE(shown, QString("boom"));
        disconnect(connection);
        // The window must still react normally after the error.
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
        QCOMPARE(player.played, std::vector<std::string>{"q3xe.wav"});
    }

    void scalesToTheScreensDensity() {
        // 13 px at 96 dpi, in proportion elsewhere; its line height sets the layout's scale
        // (16 px as designed).
        struct Layout {
            int dpi;
            int fontPixels;
            int lineHeight;
            QRect ok;
            int clientWidth, clientHeight; // the status bar's included
        };
        // The 120 dpi row follows from 13 * 120 / 96 = 16.25, so 16 px, and a line height of 19.
        // Scaled by 19/16, x goes from 608 to 722, the button height from 41 to 49 (48.7) and the
        // client width from 818 to 971 (971.4).
        const Layout layouts[] = {
            {96, 13, 16, {608, 352, 105, 41}, 818, 510},
            {120, 16, 19, {722, 418, 125, 49}, 971, 606},
        };
        const int dpi = promisedDpi();
        QVERIFY2(dpi > 0, "MORSEQUIZ_TEST_DPI names the density of the test's screen");
        QCOMPARE(qRound(form->screen()->logicalDotsPerInchY()), dpi);
        const auto layout = std::find_if(std::begin(layouts), std::end(layouts),
                                         [&](const Layout &l) { return l.dpi == dpi; });
        // Has to come before the uses of `layout`, which would otherwise dereference the end of
        // the array.
        QVERIFY2(layout != std::end(layouts), "no layout for this density");
        QCOMPARE(form->font().pixelSize(), layout->fontPixels);
        QCOMPARE(form->fontMetrics().height(), layout->lineHeight);
        QCOMPARE(button("Button1")->geometry(), layout->ok);
        QCOMPARE(form->centralWidget()->width(), layout->clientWidth);
        QCOMPARE(form->centralWidget()->height() + form->statusBar()->height(),
                 layout->clientHeight);
        // The bars keep the same height at each density and do not take part in the scaling.
        QCOMPARE(form->statusBar()->height(), form_places::kStatusBarHeight);
        QCOMPARE(namedChild<QToolBar>(form.get(), "ToolBar1")->height(),
                 form_places::kToolBarHeight);
        // The platform's font follows the density by itself; the window's scaling leaves it be.
        QCOMPARE(form->statusBar()->font(), QApplication::font("QStatusBar"));
    }
};

// Written out because QTEST_MAIN would create a plain application object, and
// errorInAHandlerIsShownAndTheProgramGoesOn() needs app::Application.
int main(int argc, char **argv) {
    app::Application application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
