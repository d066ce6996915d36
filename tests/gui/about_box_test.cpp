/*
 * Tests the About box as a user meets it: its size and colours, the ways to close it, where it
 * opens, and how it shuts out the main window. Each test gets a new main window with its own box.
 * Modal showings block, so steps are handed to showModal, which runs them from the event loop once
 * the box is active and closes a box they leave open. Input meant to follow Qt's focus and
 * modality rules is sent to the native windows rather than to widgets.
 */
#include "active_window.h"
#include "app/application.h"
#include "form_places.h"
#include "gui/taboutbox.h"
#include "gui/tsdiappform.h"
#include "named_child.h"
#include "promised_density.h"
#include "recording_player.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// A box left open by a failed step is closed with this, so that no test hangs.
constexpr int kStillOpen = -1;
// What a command that never showed its box gives.
constexpr int kNeverShown = -2;

// Calls back each time a widget is shown, while it lives.
class ShowWatch : public QObject {
public:
    // The widget must outlive the watch, as the destructor still uses it to remove the filter.
    ShowWatch(QWidget *widget, std::function<void()> shown)
        : widget_(widget), shown_(std::move(shown)) {
        widget_->installEventFilter(this);
    }
    ~ShowWatch() override { widget_->removeEventFilter(this); }

    // A filter runs before the widget handles the event, so the callback comes while the showing
    // is still under way; work that needs the box up has to be deferred. Returning false lets the
    // event go on to the widget.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget_ && event->type() == QEvent::Show)
            shown_();
        return false;
    }

private:
    QWidget *widget_;
    std::function<void()> shown_;
};

} // namespace

// Qt Test runs the private slots in the order they are declared, with init before and cleanup
// after each. The box belongs to the form and goes with it, so `box` may be used only between
// those two calls.
class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    RecordingPlayer player;
    std::unique_ptr<TSDIAppForm> form;
    TAboutBox *box = nullptr;

    QPushButton *okButton() { return namedChild<QPushButton>(box, "OKButton"); }

    // Shows the box modally, by `open` (a command, which shows it from the event
    // loop) or else by exec(), and runs `act` once it is up; returns the modal result.
    int showModal(const std::function<void()> &act, const std::function<void()> &open = {}) {
        // Closes the box if `act` did not. A failed QCOMPARE inside `act` returns from that lambda
        // alone, which would otherwise leave the modal loop running for good.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, box, [this] { box->done(kStillOpen); });
        // Waiting for the box to be active matters because keys sent earlier could miss it. The
        // watchdog starts only after `act`, so the time the steps take does not count against its
        // 3 s.
        const auto actOnceUp = [this, act, &watchdog] {
            if (QTest::qWaitForWindowActive(box))
                act();
            watchdog.start(3000);
        };
        // The steps are queued first because exec() does not return until the box is closed; its
        // own event loop then runs them.
        if (!open) {
            QTimer::singleShot(0, box, actOnceUp);
            return box->exec();
        }
        bool finished = false;
        // Serves as context for the deferred steps and the finished signal: when this function
        // returns, it is destroyed and nothing pending can touch the locals captured by reference.
        QObject shown;
        ShowWatch watch(box, [&] { QTimer::singleShot(0, &shown, actOnceUp); });
        connect(box, &QDialog::finished, &shown, [&] { finished = true; });
        open();
        // Ten seconds outlast the default 5 s wait for activation plus the 3 s watchdog, so a box
        // that did come up normally has time to be closed and to give its own result.
        if (!QTest::qWaitFor([&] { return finished; }, 10000))
            return kNeverShown;
        return box->result();
    }

    // Clicks and keys that the main window would act on, sent through its native window.
    void pokeMainWindow() {
        // Going through the window lets Qt apply modal blocking; events sent straight to a widget
        // would not be held back by it.
        QWindow *window = form->windowHandle();
        QTest::keyClick(window, Qt::Key_X);
        QTest::keyClick(window, Qt::Key_F12, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_F11, Qt::ControlModifier);
        // The click is given in the form's coordinates, so the button's centre is mapped from the
        // button to the form.
        QWidget *start = namedChild<QWidget>(form.get(), "Button3");
        QTest::mouseClick(window, Qt::LeftButton, {},
                          start->mapTo(form.get(), start->rect().center()));
    }

private slots:
    void init() {
        player.played.clear();
        // Also called from inside a test to start again; the assignment then destroys the previous
        // form together with its box.
        form = std::make_unique<TSDIAppForm>(player);
        box = new TAboutBox(form.get());
        form->show();
        QVERIFY(makeActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void scalesToTheDisplay() {
        const int dpi = qRound(box->screen()->logicalDotsPerInchY());
        QCOMPARE(dpi, promisedDpi());
        const form_places::Density *density = form_places::at(dpi);
        QVERIFY2(density, "no figures for this density");
        const form_places::WindowPlaces *layout = &density->aboutBox;

        QCOMPARE(box->font().pixelSize(), layout->fontPixels);
        QCOMPARE(box->fontMetrics().height(), layout->lineHeight);
        // Size, minimum and maximum are all the same, which is what makes the box impossible to
        // resize.
        QCOMPARE(box->size(), layout->client);
        QCOMPARE(box->minimumSize(), layout->client);
        QCOMPARE(box->maximumSize(), layout->client);
        for (const form_places::Control &control : layout->controls)
            QCOMPARE(namedChild<QWidget>(box, control.name)->geometry(), control.rect);

        const std::map<QString, QString> texts{
            {"ProductName", "Product Name"},
            {"Version", "Version"},
            {"Copyright", "Copyright"},
            {"Comments", "Comments"},
        };
        // Equal counts catch a label missing from either list, and at() below throws for a name
        // that is not in the map.
        QCOMPARE(layout->labels.size(), texts.size());
        for (const form_places::Label &expected : layout->labels) {
            QLabel *label = namedChild<QLabel>(box, expected.name);
            const QString text = texts.at(QString::fromLatin1(expected.name));
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), expected.topLeft);
            // Sized to its text: its advance, one line high.
            QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(text));
            QCOMPARE(label->height(), layout->lineHeight);
        }
    }

    // Black as designed wherever it is legible, the theme's text where the theme's faces are
    // dark; for a box made under the theme and for one that was there when it changed.
    void textIsBlackWhereLegibleElseTheThemes_data() {
        // The two faces are separate columns because the labels lie on the panel and the caption
        // of OK on the button; `black` is what both must show. The two greys, only five steps
        // apart, bracket the point where the colour switches.
        QTest::addColumn<QColor>("windowFace");
        QTest::addColumn<QColor>("buttonFace");
        QTest::addColumn<bool>("black");
        QTest::newRow("light") << QColor(0xf0, 0xf0, 0xf0) << QColor(0xe1, 0xe1, 0xe1) << true;
        // Black on it: 4.56:1, legible still.
        QTest::newRow("mid grey") << QColor(0x75, 0x75, 0x75) << QColor(0x75, 0x75, 0x75) << true;
        // Black on it: 4.24:1; the theme's light text: 4.27:1.
        QTest::newRow("dim grey") << QColor(0x70, 0x70, 0x70) << QColor(0x70, 0x70, 0x70) << false;
        // Adwaita-Dark's faces; black on them: 1.71:1 and 1.85:1.
        QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(0x3a, 0x3a, 0x3a) << false;
    }
    void textIsBlackWhereLegibleElseTheThemes() {
        QFETCH(QColor, windowFace);
        QFETCH(QColor, buttonFace);
        QFETCH(bool, black);
        const QColor themeText(0xee, 0xee, 0xee);
        const QColor expected = black ? QColor(Qt::black) : themeText;
        // The palette is shared by the whole application. The guard puts it back even when a
        // failed comparison leaves the function early, so later tests do not inherit the theme.
        const QPalette original = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
        QPalette theme = original;
        theme.setColor(QPalette::Window, windowFace);
        theme.setColor(QPalette::Button, buttonFace);
        theme.setColor(QPalette::WindowText, themeText);
        theme.setColor(QPalette::ButtonText, themeText);
        QApplication::setPalette(theme);
        // What Qt sends each window on such a change, once its event loop runs.
        QEvent themeChanged(QEvent::ApplicationPaletteChange);
        // sendEvent delivers at once, so the existing box has reacted before the comparisons,
        // without running the event loop.
        QCoreApplication::sendEvent(box, &themeChanged);

        // Built after the palette was set, so it shows what the constructor chooses, while `box`
        // shows what the change event does.
        TAboutBox madeUnderTheTheme;
        for (TAboutBox *shown : {box, &madeUnderTheTheme}) {
            QCOMPARE(namedChild<QWidget>(shown, "Panel1")->palette().color(QPalette::Window),
                     windowFace);
            for (const char *name : {"ProductName", "Version", "Copyright", "Comments"})
                QCOMPARE(namedChild<QLabel>(shown, name)->palette().color(QPalette::WindowText),
                         expected);
            const QPalette &ok = namedChild<QPushButton>(shown, "OKButton")->palette();
            QCOMPARE(ok.color(QPalette::Button), buttonFace);
            QCOMPARE(ok.color(QPalette::ButtonText), expected);
        }
    }

    void showsAFixedDialogWithTheFocusOnOk() {
        QVERIFY(box->isHidden());
        // The checks run while the box is open. If one fails, the click on OK is not reached and
        // the watchdog ends the showing with kStillOpen.
        const int result = showModal([this] {
            QCOMPARE(box->windowTitle(), QString("About"));
            const Qt::WindowFlags flags = box->windowFlags();
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QVERIFY(okButton()->isDefault());
            // OK is the only tab stop: Tab and Shift+Tab leave the focus on it.
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                // Sent to the window, so the key goes to whichever widget has the focus, as it
                // would from a keyboard.
                QTest::keyClick(box->windowHandle(), key);
                QCOMPARE(QApplication::focusWidget(), okButton());
            }
            okButton()->click();
        });
        QCOMPARE(result, TAboutBox::kClosedByOk);
        QVERIFY(box->isHidden());
    }

    // Ways that press OK give 1, and ways that close the window give 2. Return on the panel is
    // sent to that widget itself, to show that it presses OK without the focus being there.
    void closingWaysAndTheirResults() {
        QWidget *panel = namedChild<QWidget>(box, "Panel1");
        const struct {
            const char *way;
            std::function<void()> close;
            int result;
        } ways[] = {
            {"click on OK", [this] { QTest::mouseClick(okButton(), Qt::LeftButton); }, 1},
            {"Space on OK", [this] { QTest::keyClick(box->windowHandle(), Qt::Key_Space); }, 1},
            {"Return", [this] { QTest::keyClick(box->windowHandle(), Qt::Key_Return); }, 1},
            {"keypad Enter",
             [this] { QTest::keyClick(box->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier); },
             1},
            {"Return on the panel", [panel] { QTest::keyClick(panel, Qt::Key_Return); }, 1},
            // The close box and the system menu's Close reach the box as this request.
            {"close request", [this] { box->windowHandle()->close(); }, 2},
            {"Alt+F4",
             [this] { QTest::keyClick(box->windowHandle(), Qt::Key_F4, Qt::AltModifier); }, 2},
        };
        for (const auto &way : ways) {
            const int result = showModal([&] {
                // Escape comes first in each showing and must leave the box open; the way under
                // test then has to be what closes it.
                QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
                QVERIFY2(box->isVisible(), "Escape closed the box");
                way.close();
            });
            QVERIFY2(result == way.result, way.way);
            QVERIFY2(box->isHidden(), way.way);
            // Activation returns to the main window asynchronously, so this retries until it has
            // happened before the next showing begins.
            QTRY_VERIFY2(QApplication::activeWindow() == form.get(), way.way);
        }
    }

    void centresOnTheMainWindowsScreenFirstThenStaysWhereLeft() {
        if (QGuiApplication::screens().size() != 3)
            QSKIP("needs the three screens of about-screens.json");
        const auto screenNamed = [](const QString &name) {
            for (QScreen *screen : QGuiApplication::screens())
                if (screen->name() == name)
                    return screen;
            throw std::runtime_error("no screen " + name.toStdString());
        };
        // Offscreen frames are 2 pixels wide, so the box's outer size is 302 x 222.
        // The first place is centred with the fraction dropped, and kept inside a
        // screen that is smaller than the box.
        const struct {
            const char *screen;
            QPoint firstPlace;
        } cases[] = {
            {"wide", {(1024 - 302) / 2, (768 - 222) / 2}},
            {"odd", {1024 + 249, 189}},
            {"tiny", {1825, 0}},
        };
        for (const auto &c : cases) {
            // Only the first showing of a box is centred, so each screen needs a new one.
            init();
            QScreen *screen = screenNamed(c.screen);
            // The form is kept small and 20 pixels in from the corner; the next line waits until
            // Qt reports it on that screen.
            form->setGeometry(QRect(screen->geometry().topLeft() + QPoint(20, 20), QSize(100, 80)));
            QTRY_COMPARE(form->screen(), screen);
            QPoint shownAt;
            QSize outer;
            showModal([&] {
                // pos() is the corner of the frame, not of the client area, and so matches the
                // outer size used for centring.
                shownAt = box->pos();
                outer = box->frameGeometry().size();
                box->close();
            });
            QCOMPARE(outer, QSize(302, 222));
            QCOMPARE(shownAt, c.firstPlace);
        }

        // Later showings open where the box was left, moved or not, wherever the main window is.
        form->move(screenNamed("wide")->geometry().topLeft() + QPoint(50, 50));
        // This box was last shown on "tiny", while the main window now stands on "wide", so
        // centring again would give a visibly different place.
        const QPoint leftAt = box->pos();
        const QPoint moved = leftAt + QPoint(37, 23);
        QPoint shownAt;
        showModal([&] {
            shownAt = box->pos();
            box->move(moved);
            box->close();
        });
        QCOMPARE(shownAt, leftAt);
        showModal([&] {
            shownAt = box->pos();
            box->close();
        });
        QCOMPARE(shownAt, moved);
    }

    void mainWindowTakesNoInputWhileShown() {
        int windowShortcuts = 0;
        int applicationShortcuts = 0;
        // An action's shortcut works by default within its window, while the other one is
        // application-wide. Both kinds must stay silent while the box is up.
        auto *windowAction = new QAction(form.get());
        windowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
        form->addAction(windowAction);
        connect(windowAction, &QAction::triggered, this, [&] { ++windowShortcuts; });
        auto *applicationShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11), form.get(),
                                                  nullptr, nullptr, Qt::ApplicationShortcut);
        connect(applicationShortcut, &QShortcut::activated, this, [&] { ++applicationShortcuts; });

        QLineEdit *entry = namedChild<QLineEdit>(form.get(), "Edit2");
        // Puts the focus in the entry beforehand, so the test can tell that closing the box gives
        // it back.
        entry->setFocus(Qt::MouseFocusReason);
        form->setAboutBox(box);
        // Passed as `open`, so the box comes up through the menu command, as it does for a user,
        // and not through a direct exec().
        const auto helpAbout = [this] { namedChild<QAction>(form.get(), "HelpAbout1")->trigger(); };
        showModal(
            [&] {
                pokeMainWindow();
                QCOMPARE(entry->text(), QString());
                QCOMPARE(windowShortcuts, 0);
                QCOMPARE(applicationShortcuts, 0);
                QVERIFY(player.played.empty());
                QVERIFY(box->isVisible());
                okButton()->click();
            },
            helpAbout);
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(entry));

        // The same input reaches the main window once the box has gone.
        pokeMainWindow();
        // Repeating the input proves that it works at all; without this, the silence checked above
        // could come from keys and clicks that reach nothing. One letter, one firing of each
        // shortcut and one recording are expected.
        QCOMPARE(entry->text(), QString("x"));
        QCOMPARE(windowShortcuts, 1);
        QCOMPARE(applicationShortcuts, 1);
        QCOMPARE(player.played, std::vector<std::string>{"q3xe.wav"});
    }

    // Runs the application's own event loop, so it comes last.
    void endingTheProgramClosesTheBoxWithResult2() {
        int result = 0;
        // The quit is queued before exec() blocks, so it fires inside the box's nested loop,
        // itself running within the application's loop. Ending the program must unwind both and
        // leave a result.
        QTimer::singleShot(0, box, [&] {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            result = box->exec();
        });
        // Fallback against a hang: exit code 99 makes the comparison of exec() with 0 fail instead
        // of waiting for ever. With the box as context, the timer is dropped once the box is
        // destroyed.
        QTimer::singleShot(5000, box, [this] {
            box->done(kStillOpen);
            QCoreApplication::exit(99);
        });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(result, TAboutBox::kClosedByWindow);
        QVERIFY(box->isHidden());
    }
};

// The application object must exist before any widget is made. The value returned by qExec is 0
// when all tests pass and becomes the exit status.
int main(int argc, char **argv) {
    app::Application application(argc, argv);
    AboutBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "about_box_test.moc"
