/*
 * Drives the window's File, Edit and Help commands through a CommandForm rebuilt for each test
 * run, and checks the action table, the menus that mirror it and the dialogs that the commands
 * open. Dialogs appear from the event loop, after trigger() has returned, so a dialog test arms a
 * helper first, triggers the command next and then spins the loop with a QTRY_ macro until the
 * helper has reported. onNextModal serves one dialog, while DialogWatch records a series. Helpers
 * report through flags or lists in the test's own scope, and a dialog that does not come shows up
 * as a timeout there.
 */
#include "command_form.h"
#include "gui/frame/command_model.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace {

// Runs `check` on the next modal dialog as soon as it is up, then closes it by
// `close` (accept or reject). The commands open their dialogs from the event loop,
// so it looks again at every turn of the loop, for a bounded number of turns.
void onNextModal(std::function<void(QDialog *)> check, std::function<void(QDialog *)> close,
                 int turns = 10000) {
    // The callbacks are copied into the lambda because this function returns before the timer
    // fires. A zero timer runs in whichever event loop is turning, including one nested by a modal
    // dialog.
    QTimer::singleShot(0, [check, close, turns] {
        QDialog *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A modal widget that is not a QDialog counts as none here, since the cast gives null.
        if (!dialog) {
            // Each retry arms a new one-shot timer with one turn less. With turns at 0 it gives up
            // silently, so the caller has to notice through a flag of its own that `check` did not
            // run.
            if (turns > 0)
                onNextModal(check, close, turns - 1);
            return;
        }
        // A QVERIFY or QCOMPARE that fails inside `check` returns from that lambda alone, so
        // `close` still runs and the dialog does not hold up the test.
        check(dialog);
        close(dialog);
    });
}

// Finds the name field by the object name it has inside Qt's own widget-based file dialog. Throws
// when there is none, so callers can use the result without a null check.
QLineEdit *nameBox(QDialog *dialog) {
    auto *box = dialog->findChild<QLineEdit *>("fileNameEdit");
    if (!box)
        throw std::runtime_error("the file dialog has no name box");
    return box;
}

// Lists plain files without folders, sorted by name with case counted: README comes before a.txt,
// and expected lists have to be written in that order.
QStringList fileNames(const QString &dir) {
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Every dialog the commands show while the watch runs, in order, each closed as soon as it
// is up; `whileUp` runs as each one is up, before it closes.
struct DialogWatch {
    // Object names of the dialogs, so a dialog without a name would be recorded as an empty
    // string.
    QStringList shown;
    // Does nothing by default, which lets the timer call it without testing for an empty function.
    std::function<void(QDialog *)> whileUp = [](QDialog *) {};
    QTimer timer;

    DialogWatch() {
        // The lambda holds `this`, so the watch has to stay where it was built; the QTimer member
        // already rules out copying it. Destroying the watch ends the polling.
        timer.callOnTimeout([this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // A turn without a visible modal dialog is simply passed over, and the timer looks
            // again on the next one.
            if (!dialog || !dialog->isVisible())
                return;
            // Recorded before whileUp runs, so that whileUp sees shown.size() == 1 during the
            // first dialog.
            shown << dialog->objectName();
            whileUp(dialog);
            dialog->reject();
        });
        // An interval of 0 fires once per turn of the event loop, inside a dialog's nested loop as
        // well.
        timer.start(0);
    }
};

} // namespace

// Tests for the commands of the main window, run against the form in `f`. The form is built but
// not shown by init(), so a test that needs focus, shortcuts or an active window calls show()
// itself.
class CommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CommandForm> f;

private slots:
    // QTest calls this before each test function and before each data row, so no state of the form
    // carries over.
    void init() { f = std::make_unique<CommandForm>(); }
    // Runs after a failed test too, which takes the form down before the next one is built.
    void cleanup() { f.reset(); }

    // One row per action. The row's tag is the action's object name, by which actionTable() looks
    // it up, so renaming a row changes what is tested. An imageIndex of -1 means that the action
    // has no icon.
    void actionTable_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("statusTip");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<int>("imageIndex");
        QTest::addColumn<bool>("enabled");
        // The empty sequence stands for "no shortcut" and compares equal to what an action without
        // one returns.
        const QKeySequence none;
        QTest::newRow("FileNew1") << "File"
                                  << "&New"
                                  << "New (Ctrl+N)"
                                  << "Create a new file" << QKeySequence("Ctrl+N") << 6 << true;
        QTest::newRow("FileOpen1") << "File"
                                   << "&Open"
                                   << "Open (Ctrl+O)"
                                   << "Open a file" << QKeySequence("Ctrl+O") << 7 << true;
        QTest::newRow("FileSave1") << "File"
                                   << "&Save"
                                   << "Save (Ctrl+S)"
                                   << "Save current file" << QKeySequence("Ctrl+S") << 8 << true;
        QTest::newRow("FileSaveAs1")
            << "File"
            << "Save &As..."
            << "Save As"
            << "Save current file with different name" << none << -1 << true;
        QTest::newRow("FileExit1") << "File"
                                   << "E&xit"
                                   << "Exit"
                                   << "Exit application" << none << -1 << true;
        // Cut and Copy start disabled while Paste starts enabled: these are the states as built,
        // before any update from the focus.
        QTest::newRow("EditCut1") << "Edit"
                                  << "Cu&t"
                                  << "Cut (Ctrl+X)"
                                  << "Cuts the selection and puts it on the Clipboard"
                                  << QKeySequence("Ctrl+X") << 0 << false;
        QTest::newRow("EditCopy1") << "Edit"
                                   << "&Copy"
                                   << "Copy (Ctrl+C)"
                                   << "Copies the selection and puts it on the Clipboard"
                                   << QKeySequence("Ctrl+C") << 1 << false;
        QTest::newRow("EditPaste1")
            << "Edit"
            << "&Paste"
            << "Paste (Ctrl+V)"
            << "Inserts Clipboard contents" << QKeySequence("Ctrl+V") << 2 << true;
        QTest::newRow("HelpAbout1")
            << "Help"
            << "&About..."
            << "About"
            << "Displays program information, version number, and copyright" << none << -1 << true;
    }

    // The window as built, before it is shown and the edit commands look at the focus.
    void actionTable() {
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QString, statusTip);
        QFETCH(QKeySequence, shortcut);
        QFETCH(int, imageIndex);
        QFETCH(bool, enabled);
        // Looked up by the tag of the current row, for example "FileNew1".
        const auto *action = f->part<QAction>(QTest::currentDataTag());
        QCOMPARE(action->actionGroup(), f->part<QActionGroup>("ActionList1"));
        QCOMPARE(action->property("category").toString(), category);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->toolTip(), toolTip);
        QCOMPARE(action->statusTip(), statusTip);
        QCOMPARE(action->shortcut(), shortcut);
        QCOMPARE(action->isEnabled(), enabled);
        // Both sides are true for index -1 and false for an index such as 7, so a missing icon and
        // an unexpected one both fail.
        QCOMPARE(action->icon().isNull(), imageIndex < 0);
        if (imageIndex >= 0) {
            // QIcon has no equality operator, so the two icons are rendered at 16 by 16 and
            // compared pixel by pixel.
            const QImage picture = action->icon().pixmap(16, 16).toImage();
            QCOMPARE(picture, gui::frame::imageListPicture(imageIndex).pixmap(16, 16).toImage());
        }
    }

    void picturesAreSixteenSquareWithTransparency() {
        // These are the indexes used in the action table: 0 to 2 for the edit commands, 6 to 8 for
        // the file commands.
        for (int index : {0, 1, 2, 6, 7, 8}) {
            const QImage picture = gui::frame::imageListPicture(index).pixmap(16, 16).toImage();
            QCOMPARE(picture.size(), QSize(16, 16));
            int clear = 0, solid = 0;
            // Fully transparent pixels count as clear and partly transparent ones as solid, so the
            // two add up to 256.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    (qAlpha(picture.pixel(x, y)) == 0 ? clear : solid) += 1;
            // An all-clear picture and one without any transparency both fail; the message names
            // the index.
            QVERIFY2(clear > 0 && solid > 0, qPrintable(QString::number(index)));
        }
        // An index between the used ones, a negative one and one past them each give a null icon
        // and no error.
        QVERIFY(gui::frame::imageListPicture(3).isNull());
        QVERIFY(gui::frame::imageListPicture(-1).isNull());
        QVERIFY(gui::frame::imageListPicture(15).isNull());
    }

    void menusShowTheActionsInOrder() {
        struct Menu {
            const char *name;
            QString title;
            QString hint;
            QStringList items;
        };
        // In the order of the menu bar, with the items listed by object name. N1 is the separator
        // above Exit.
        const Menu menus[] = {
            {"File1",
             "&File",
             "File related commands",
             {"FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem", "N1",
              "FileExitItem"}},
            {"Edit1", "&Edit", "Edit commands", {"CutItem", "CopyItem", "PasteItem"}},
            {"Help1", "&Help", "Help topics", {"HelpAboutItem"}},
        };
        const QList<QAction *> bar = f->part<QMenuBar>("MainMenu1")->actions();
        // Has to hold before the loop, which indexes `menus` by position in the bar.
        QCOMPARE(bar.size(), std::size(menus));
        for (qsizetype m = 0; m < bar.size(); ++m) {
            const QMenu *menu = f->part<QMenu>(menus[m].name);
            // Compares the actions themselves, so a menu with the right title but in the wrong
            // place fails.
            QCOMPARE(bar[m], menu->menuAction());
            QCOMPARE(menu->title(), menus[m].title);
            QCOMPARE(menu->menuAction()->statusTip(), menus[m].hint);
            QStringList items;
            for (const QAction *item : menu->actions())
                items << item->objectName();
            QCOMPARE(items, menus[m].items);
        }
        QVERIFY(f->part<QAction>("N1")->isSeparator());
        QVERIFY(f->part<QAction>("N1")->text().isEmpty());

        // Menu items are actions of their own, separate from the ones in ActionList1; this table
        // pairs each item with the action it mirrors.
        const struct {
            const char *item;
            const char *action;
        } views[] = {{"FileNewItem", "FileNew1"},    {"FileOpenItem", "FileOpen1"},
                     {"FileSaveItem", "FileSave1"},  {"FileSaveAsItem", "FileSaveAs1"},
                     {"FileExitItem", "FileExit1"},  {"CutItem", "EditCut1"},
                     {"CopyItem", "EditCopy1"},      {"PasteItem", "EditPaste1"},
                     {"HelpAboutItem", "HelpAbout1"}};
        for (const auto &view : views) {
            const auto *item = f->part<QAction>(view.item);
            auto *action = f->part<QAction>(view.action);
            QCOMPARE(item->text(), action->text());
            QCOMPARE(item->statusTip(), action->statusTip());
            QCOMPARE(item->shortcut(), action->shortcut());
            // Equal keys mean that both share the same icon data. For actions without an icon both
            // keys are 0.
            QCOMPARE(item->icon().cacheKey(), action->icon().cacheKey());
            QCOMPARE(item->isEnabled(), action->isEnabled());
            // The item follows its action.
            action->setEnabled(!action->isEnabled());
            // The state was flipped and not set to a fixed value, so both directions get covered:
            // FileNew1 goes from enabled to disabled, EditCut1 the other way.
            QCOMPARE(item->isEnabled(), action->isEnabled());
        }
    }

    // Runs New by its shortcut and by its menu item, and expects the entry text, the active window
    // and the sounds played to stay as they were.
    void newChangesNothing() {
        QVERIFY(f->show());
        f->part<QLineEdit>("Edit2")->setText("q3x");
        const QWidgetList before = QApplication::topLevelWidgets();
        QTest::keyClick(f->form.get(), Qt::Key_N, Qt::ControlModifier);
        f->part<QAction>("FileNewItem")->trigger();
        QCOMPARE(f->part<QLineEdit>("Edit2")->text(), QString("q3x"));
        QCOMPARE(QApplication::activeWindow(), f->form.get());
        QVERIFY(f->player.played.empty());
        // The form may be the one visible top-level window. The count below also catches a window
        // that was created but left hidden.
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(!window->isVisible() || window == f->form.get());
        QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
    }

    void dialogsAskForANameAndTouchNothing() {
        QVERIFY(f->show());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            // The inner scope closes the file and so flushes "kept" to disk before a dialog looks
            // at the folder.
            QFile existing(dir.filePath("a.txt"));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("kept");
        }
        {
            QFile undotted(dir.filePath("README"));
            QVERIFY(undotted.open(QIODevice::WriteOnly));
        }
        const QString existing = dir.filePath("a.txt");
        const QString fresh = dir.filePath("new name");

        // Open is given a name that does not exist and Save one that does, and both must be
        // accepted without a further question. The two save commands expect the same dialog, so
        // the third run meets one that was already used.
        const struct {
            const char *command;
            const char *dialog;
            QFileDialog::AcceptMode mode;
            QString chosen;
        } runs[] = {
            {"FileOpen1", "OpenDialog", QFileDialog::AcceptOpen, fresh},
            {"FileSave1", "SaveDialog", QFileDialog::AcceptSave, existing},
            {"FileSaveAs1", "SaveDialog", QFileDialog::AcceptSave, fresh},
        };
        QString lastSaved;
        std::map<QString, QDialog *> shownBefore; // each command shows one dialog of its own
        // The dialogs are built when first used, not with the window.
        QCOMPARE(f->form->findChildren<QFileDialog *>().size(), 0);
        for (const auto &run : runs) {
            // The name expected in the box when the dialog comes up: empty for FileOpen1 and
            // FileSave1, and the path of a.txt for FileSaveAs1, because FileSave1 confirmed it
            // just before.
            const QString shownName = run.mode == QFileDialog::AcceptSave ? lastSaved : QString();
            bool shown = false;
            onNextModal(
                [&](QDialog *dialog) {
                    // Set first, so the wait below ends even if a later comparison in this lambda
                    // fails.
                    shown = true;
                    QCOMPARE(dialog->objectName(), QString(run.dialog));
                    // A reference into the map: the first lookup inserts null, and the assignment
                    // below stores the dialog for later runs to compare with.
                    QDialog *&same = shownBefore[dialog->objectName()];
                    QVERIFY(same == nullptr || same == dialog);
                    same = dialog;
                    auto *files = static_cast<QFileDialog *>(dialog);
                    QCOMPARE(files->acceptMode(), run.mode);
                    QVERIFY(files->testOption(QFileDialog::DontConfirmOverwrite));
                    QVERIFY(!files->testOption(QFileDialog::ReadOnly));
                    QVERIFY(files->isSizeGripEnabled());
                    QCOMPARE(files->nameFilters().size(), 1);
                    // The name last confirmed in this dialog is offered again.
                    QCOMPARE(nameBox(files)->text(), shownName.section('/', -1));
                    files->setDirectory(dir.path());
                    files->selectFile(run.chosen);
                },
                [](QDialog *dialog) { dialog->accept(); });
            f->part<QAction>(run.command)->trigger();
            QTRY_VERIFY2(shown, run.command);
            // Gives 1, 2 and 2 over the three runs, since the last one reuses the save dialog.
            QCOMPARE(f->form->findChildren<QFileDialog *>().size(), shownBefore.size());
            // Open's choice is left out because the open dialog remembers its name separately.
            if (run.mode == QFileDialog::AcceptSave)
                lastSaved = run.chosen;
        }
        // Nothing was created, and the existing file was not written.
        QCOMPARE(fileNames(dir.path()), QStringList({"README", "a.txt"}));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
        QCOMPARE(f->form->findChildren<QFileDialog *>().size(), 2);

        // Cancelling keeps the name confirmed before.
        bool cancelled = false;
        // The open dialog confirmed "new name" in the first run. This round cancels it, and the
        // next one checks that the same name is offered again.
        onNextModal([&](QDialog *) { cancelled = true; },
                    [](QDialog *dialog) { dialog->reject(); });
        f->part<QAction>("FileOpen1")->trigger();
        QTRY_VERIFY(cancelled);
        bool offered = false;
        // `offered` becomes true only if the box holds the expected name, so a wrong name ends in
        // a timeout at QTRY_VERIFY.
        onNextModal(
            [&](QDialog *dialog) { offered = nameBox(dialog)->text() == QString("new name"); },
            [](QDialog *dialog) { dialog->reject(); });
        f->part<QAction>("FileOpen1")->trigger();
        QTRY_VERIFY(offered);
    }

    void dialogsKeepNothingBetweenRuns() {
        // The test deletes Qt's settings file, so it runs only where XDG_CONFIG_HOME points the
        // settings elsewhere than the user's own folder.
        if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"))
            QSKIP("needs a settings folder of its own (ctest gives one)");
        const QString settings =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            "/QtProject.conf";
        // Removes what an earlier run may have left, so that a file found at the end was written
        // by this one.
        QFile::remove(settings);
        QVERIFY(f->show());
        QTemporaryDir dir;
        bool chosen = false;
        onNextModal(
            [&](QDialog *dialog) {
                static_cast<QFileDialog *>(dialog)->selectFile(dir.filePath("x"));
                chosen = true;
            },
            [](QDialog *dialog) { dialog->accept(); });
        f->part<QAction>("FileOpen1")->trigger();
        QTRY_VERIFY(chosen);
        f.reset(); // Qt's dialog writes its folder history when it goes
        QVERIFY(!QFile::exists(settings));
    }

    void allFilesListsNamesWithoutADot() {
        QTemporaryDir dir;
        // README has no dot, and a literal reading of the pattern *.* would leave it out.
        for (const char *name : {"README", "b.wav"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        bool listed = false;
        onNextModal(
            [&](QDialog *shown) {
                auto *dialog = static_cast<QFileDialog *>(shown);
                dialog->setDirectory(dir.path());
                auto *combo = dialog->findChild<QComboBox *>("fileTypeCombo");
                QVERIFY(combo);
                QCOMPARE(combo->count(), 1);
                QCOMPARE(combo->itemText(0), QString("All Files (*.*)"));
                auto *model = dialog->findChild<QFileSystemModel *>();
                QVERIFY(model);
                // The file system model fills in the background, so each name is waited for while
                // the dialog stays open.
                for (const char *name : {"README", "b.wav"})
                    QTRY_VERIFY2(model->index(dir.filePath(name)).isValid(), name);
                // Reached only when the checks above passed, so a failure among them also fails
                // the wait at the end of the test.
                listed = true;
            },
            [](QDialog *dialog) { dialog->reject(); });
        f->part<QAction>("FileOpen1")->trigger();
        QTRY_VERIFY(listed);
    }

    void exitClosesTheWindowAndEndsTheProgram() {
        QVERIFY(f->show());
        f->part<QLineEdit>("Edit2")->setText("in the middle of a run");
        // Queued so that Exit is triggered after exec() has started; quitting before that would
        // not end the loop.
        QTimer::singleShot(0, f->part<QAction>("FileExitItem"), &QAction::trigger);
        // Should Exit leave the program running, this ends it with another status.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(3); });
        // Status 0 shows that Exit ended the loop, since the fallback timer would give 3.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!f->form->isVisible());
    }

    void keysOpenTheFileDialogs_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "OpenDialog";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "SaveDialog";
    }

    void keysOpenTheFileDialogs() {
        QFETCH(int, key);
        QFETCH(QString, dialog);
        QVERIFY(f->show());
        // Has to exist before the key is sent, because it is what closes the dialog again.
        DialogWatch watch;
        // Sent to the form and not to a field, so the shortcut has to work for the window as a
        // whole.
        QTest::keyClick(f->form.get(), Qt::Key(key), Qt::ControlModifier);
        QTRY_COMPARE(watch.shown, QStringList{dialog});
    }

    // Commands that come while a dialog waits to open, or while it is open, are dropped:
    // closing it shows none of theirs, and the next command after it is heard again.
    void aSecondDialogCommandIsDroppedNotStacked() {
        QVERIFY(f->show());
        QDialog box;
        box.setObjectName("AboutBox");
        f->form->setAboutBox(&box);
        DialogWatch watch;
        // The size check limits this to the first dialog. Without it, a later dialog would trigger
        // the commands again.
        watch.whileUp = [&](QDialog *) {
            if (watch.shown.size() == 1) {
                f->part<QAction>("FileSaveAs1")->trigger();
                f->part<QAction>("HelpAbout1")->trigger();
            }
        };
        // All three come before the event loop turns again: the first one waits to open its
        // dialog, and the other two must be dropped.
        f->part<QAction>("FileOpen1")->trigger();
        f->part<QAction>("FileSave1")->trigger();
        f->part<QAction>("HelpAbout1")->trigger();
        QTRY_COMPARE(watch.shown, QStringList{"OpenDialog"});
        // Queued behind whatever the dropped commands would have queued.
        bool after = false;
        // HelpAbout1 was dropped twice before. Triggering it once more shows that the block ends
        // with the dialog, and `after` tells the test that the queued call ran.
        QTimer::singleShot(0, [&] {
            f->part<QAction>("HelpAbout1")->trigger();
            after = true;
        });
        QTRY_VERIFY(after);
        // A stacked command would have put SaveDialog or a second AboutBox into this list.
        QTRY_COMPARE(watch.shown, (QStringList{"OpenDialog", "AboutBox"}));
    }

    void aboutShowsTheBoxModally() {
        QVERIFY(f->show());
        // No box yet: nothing shows. Whatever the command opens is up by the time a call
        // queued behind it runs, and is closed there so that it cannot hold the test.
        const auto windowsShown = [] {
            // Hidden top-level widgets are left out, as they exist whether or not a command shows
            // something.
            QWidgetList shown = QApplication::topLevelWidgets();
            shown.removeIf([](const QWidget *w) { return !w->isVisible(); });
            return shown;
        };
        const QWidgetList before = windowsShown();
        f->part<QAction>("HelpAbout1")->trigger();
        QWidgetList after;
        bool looked = false;
        // Runs behind anything the command queued, takes the list first and then closes whatever
        // is new.
        QTimer::singleShot(0, [&] {
            after = windowsShown();
            for (QWidget *w : after)
                if (!before.contains(w))
                    w->close();
            looked = true;
        });
        QTRY_VERIFY(looked);
        QCOMPARE(after, before);
        QDialog box;
        f->form->setAboutBox(&box);
        bool modal = false;
        // Checks that the dialog is the very box handed over, and that it is modal.
        onNextModal([&](QDialog *dialog) { modal = dialog == &box && box.isModal(); },
                    [](QDialog *dialog) { dialog->reject(); });
        // Goes through the menu item this time, whereas the call without a box used the action
        // directly.
        f->part<QAction>("HelpAboutItem")->trigger();
        QTRY_VERIFY(modal);
        QVERIFY(!box.isVisible());
    }
};

// Supplies main() with a QApplication. The .moc include below is needed because a class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
