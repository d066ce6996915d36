#include "command_form.h"
#include "gui/frame/command_model.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

namespace {

// Drops the Enter events that reach a window. A pointer resting on a button
// enters nothing new when a menu worked by keys closes, but the offscreen
// platform reports it entering again as the menu's own window hides.
class EnterEventsDropped : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Enter; }
};

} // namespace

class CommandHintsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CommandForm> f;

    QString statusText() { return f->form->statusBar()->currentMessage(); }

    // Moves the pointer to a point of a widget, as a user resting it there.
    void pointAt(QWidget *widget, QPoint at = {}) {
        QTest::mouseMove(widget, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }

    // A key typed by the user goes to the open menu, else to the focused control.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        QTest::keyClick(target ? target : f->form.get(), key, modifiers);
    }

    void openByMouse(QMenu *menu) {
        auto *menuBar = f->part<QMenuBar>("MainMenu1");
        const QPoint title = menuBar->actionGeometry(menu->menuAction()).center();
        QTest::mouseMove(menuBar, title);
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, title);
        QTRY_VERIFY(menu->isVisible());
    }

private slots:
    void init() {
        f = std::make_unique<CommandForm>();
        QVERIFY(f->show());
    }
    void cleanup() { f.reset(); }

    void hintSplitsAtTheFirstBar_data() {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shortPart");
        QTest::addColumn<QString>("longPart");
        QTest::newRow("two parts") << "Exit|Exit application"
                                   << "Exit"
                                   << "Exit application";
        QTest::newRow("no bar") << "File related commands"
                                << "File related commands"
                                << "File related commands";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("second bar is long") << "a|b|c"
                                            << "a"
                                            << "b|c";
        QTest::newRow("empty short") << "|long"
                                     << ""
                                     << "long";
        QTest::newRow("empty long") << "short|"
                                    << "short"
                                    << "";
    }
    void hintSplitsAtTheFirstBar() {
        QFETCH(QString, hint);
        const gui::frame::HintParts parts = gui::frame::splitHint(hint);
        QTEST(parts.shortPart, "shortPart");
        QTEST(parts.longPart, "longPart");
    }

    void toolTipNamesTheShortcut_data() {
        QTest::addColumn<QString>("shortPart");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("Ctrl") << "New" << QKeySequence(Qt::CTRL | Qt::Key_N) << "New (Ctrl+N)";
        QTest::newRow("modifier order")
            << "Odd" << QKeySequence(Qt::ALT | Qt::CTRL | Qt::SHIFT | Qt::Key_F5)
            << "Odd (Shift+Ctrl+Alt+F5)";
        QTest::newRow("no shortcut") << "Exit" << QKeySequence() << "Exit";
        QTest::newRow("no short part") << "" << QKeySequence(Qt::CTRL | Qt::Key_N) << "";
    }
    void toolTipNamesTheShortcut() {
        QFETCH(QString, shortPart);
        QFETCH(QKeySequence, shortcut);
        QTEST(gui::frame::toolTipText(shortPart, shortcut), "toolTip");
    }

    void statusBarShowsTheHintUnderThePointer() {
        QCOMPARE(statusText(), QString());
        auto *bar = f->part<QToolBar>("ToolBar1");
        const struct {
            QWidget *at;
            QString text;
        } rests[] = {
            {f->part<QWidget>("ToolButton9"), "Create a new file"},
            {f->part<QWidget>("ToolButton4"), "Cuts the selection and puts it on the Clipboard"},
            {f->part<QWidget>("Label5"), ""},
            {f->part<QWidget>("ToolButton6"), "Inserts Clipboard contents"},
            {bar, ""},
            {f->part<QWidget>("ToolButton2"), "Save current file"},
            {f->part<QWidget>("Edit2"), ""},
            {f->part<QWidget>("ToolButton5"), "Copies the selection and puts it on the Clipboard"},
            {f->part<QWidget>("Button1"), ""},
        };
        for (const auto &rest : rests) {
            // The toolbar's empty part lies right of its last button.
            pointAt(rest.at, rest.at == bar ? QPoint(bar->width() - 20, 15) : QPoint());
            QCOMPARE(statusText(), rest.text);
        }
    }

    // A menu title shows its hint only while its menu bar is open. The pointer's moves
    // go through the window, so that the menu bar sees them as it would a user's.
    void restingOnAMenuTitleShowsNoHint() {
        auto *menuBar = f->part<QMenuBar>("MainMenu1");
        const auto restOnTitle = [&](const char *menu) {
            const QRect title = menuBar->actionGeometry(f->part<QMenu>(menu)->menuAction());
            QCursor::setPos(menuBar->mapToGlobal(title.center()));
            QTest::mouseMove(f->form->windowHandle(),
                             menuBar->mapTo(f->form.get(), title.center()));
            QCoreApplication::processEvents();
            QCOMPARE(menuBar->activeAction(), f->part<QMenu>(menu)->menuAction());
        };
        for (const char *menu : {"File1", "Edit1", "Help1"}) {
            restOnTitle(menu);
            QCOMPARE(statusText(), QString());
        }
        pointAt(f->part<QWidget>("ToolButton9"));
        QCOMPARE(statusText(), QString("Create a new file"));
        restOnTitle("Edit1");
        QTRY_COMPARE(statusText(), QString());
    }

    void statusBarShowsTheHighlightedMenuItem() {
        auto *menuBar = f->part<QMenuBar>("MainMenu1");
        auto *file = f->part<QMenu>("File1");
        openByMouse(file);
        QCOMPARE(statusText(), QString("File related commands"));
        const struct {
            const char *item;
            QString text;
        } items[] = {{"FileNewItem", "Create a new file"},
                     {"FileSaveAsItem", "Save current file with different name"},
                     {"N1", ""},
                     {"FileExitItem", "Exit application"}};
        for (const auto &item : items) {
            pointAt(file, file->actionGeometry(f->part<QAction>(item.item)).center());
            QCOMPARE(statusText(), item.text);
        }
        // By keyboard: up from Exit, over the separator, to Save As.
        QTest::keyClick(file, Qt::Key_Up);
        QCOMPARE(statusText(), QString("Save current file with different name"));
        QTest::keyClick(file, Qt::Key_Escape);
        QTest::keyClick(menuBar, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QCOMPARE(statusText(), QString());

        // Paste, enabled with the focus in a field and text on the clipboard.
        QGuiApplication::clipboard()->setText("x");
        f->part<QWidget>("Edit2")->setFocus();
        auto *edit = f->part<QMenu>("Edit1");
        openByMouse(edit);
        QCOMPARE(statusText(), QString("Edit commands"));
        pointAt(edit, edit->actionGeometry(f->part<QAction>("PasteItem")).center());
        QCOMPARE(statusText(), QString("Inserts Clipboard contents"));
        edit->close();
        QTRY_VERIFY(!edit->isVisible());
        QCOMPARE(statusText(), QString());
    }

    void greyedItemsAreHighlightedWithTheirHints() {
        // With the focus on OK all three edit commands are greyed.
        auto *edit = f->part<QMenu>("Edit1");
        auto *cut = f->part<QAction>("CutItem");
        auto *paste = f->part<QAction>("PasteItem");
        pointAt(f->part<QWidget>("Label1")); // away from where the menu opens
        press(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(!cut->isEnabled() && !paste->isEnabled());
        QCOMPARE(edit->activeAction(), cut);
        QCOMPARE(statusText(), QString("Cuts the selection and puts it on the Clipboard"));
        // Drawn on the highlight like an enabled item.
        const QRect cutRect = edit->actionGeometry(cut);
        QCOMPARE(edit->grab().toImage().pixelColor(cutRect.left() + 2, cutRect.center().y()),
                 edit->palette().color(QPalette::Active, QPalette::Highlight));

        press(Qt::Key_Down);
        QCOMPARE(edit->activeAction(), f->part<QAction>("CopyItem"));
        QCOMPARE(statusText(), QString("Copies the selection and puts it on the Clipboard"));
        const QPoint onPaste = edit->actionGeometry(paste).center();
        pointAt(edit, onPaste);
        QCOMPARE(edit->activeAction(), paste);
        QCOMPARE(statusText(), QString("Inserts Clipboard contents"));

        // Choosing it does nothing: a click, Enter or its access letter.
        QSignalSpy chosen(f->part<QAction>("EditPaste1"), &QAction::triggered);
        QTest::mouseClick(edit, Qt::LeftButton, {}, onPaste);
        press(Qt::Key_Return);
        press(Qt::Key_P);
        QCOMPARE(chosen.count(), 0);
    }

    void hintUnderThePointerReturnsOnceTheMenuHasClosed() {
        pointAt(f->part<QWidget>("ToolButton2"));
        QCOMPARE(statusText(), QString("Save current file"));
        EnterEventsDropped dropped;
        f->form->windowHandle()->installEventFilter(&dropped);
        QSignalSpy shown(f->form->statusBar(), &QStatusBar::messageChanged);

        press(Qt::Key_F, Qt::AltModifier);
        auto *file = f->part<QMenu>("File1");
        QTRY_VERIFY(file->isVisible());
        // X11 tells the button that the pointer has left only once the menu has
        // taken the pointer; while the menu is open, its own hints stand.
        QEvent left(QEvent::Leave);
        QCoreApplication::sendEvent(f->part<QWidget>("ToolButton2"), &left);
        QCoreApplication::processEvents();
        QCOMPARE(statusText(), QString("Create a new file"));
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        QTRY_COMPARE(statusText(), QString("Save current file"));
        // Emptied as the menu closed, before the pointer's hint came back.
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.at(shown.size() - 2).at(0).toString(), QString());
    }

    void accessKeyOpensTheMenuAtItsFirstItem() {
        QTest::keyClick(f->form.get(), Qt::Key_H, Qt::AltModifier);
        auto *help = f->part<QMenu>("Help1");
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->activeAction(), f->part<QAction>("HelpAboutItem"));
        QCOMPARE(statusText(),
                 QString("Displays program information, version number, and copyright"));
        QTest::keyClick(help, Qt::Key_Escape);
        QTest::keyClick(f->part<QMenuBar>("MainMenu1"), Qt::Key_Escape);
        QTRY_VERIFY(!help->isVisible());
        QCOMPARE(statusText(), QString());
    }
    // Last: after a tooltip Qt shows the next one at once, and one popping up
    // under the pointer would spoil the hover tests.
    void toolbarButtonsShowTheirToolTips() {
        const struct {
            const char *button;
            QString tip;
        } buttons[] = {{"ToolButton9", "New (Ctrl+N)"},  {"ToolButton1", "Open (Ctrl+O)"},
                       {"ToolButton2", "Save (Ctrl+S)"}, {"ToolButton4", "Cut (Ctrl+X)"},
                       {"ToolButton5", "Copy (Ctrl+C)"}, {"ToolButton6", "Paste (Ctrl+V)"}};
        for (const auto &b : buttons)
            QCOMPARE(f->part<QToolButton>(b.button)->toolTip(), b.tip);

        // Also a greyed one, Cut while the focus rests on OK.
        auto *cut = f->part<QToolButton>("ToolButton4");
        QVERIFY(!cut->isEnabled());
        pointAt(cut);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("Cut (Ctrl+X)"));
        QToolTip::hideText();
        // The quiz's controls and the toolbar's empty part have none.
        for (QWidget *quiet : {f->part<QWidget>("Label1"), f->part<QWidget>("Edit2")})
            QVERIFY(quiet->toolTip().isEmpty());
        QVERIFY(f->part<QToolBar>("ToolBar1")->toolTip().isEmpty());
    }
};

QTEST_MAIN(CommandHintsTest)
#include "command_hints_test.moc"

#include <memory>
