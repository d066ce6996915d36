/*
 * Builds a real form for each test and checks where its toolbar puts the buttons, how they are set
 * up, and that a context menu request opens nothing. The table kPlaces holds the expected places,
 * and checkOneRowAtTheDesignedPlaces compares the live widgets with it, again after each resize.
 * Events are processed before each such repeat, so the geometry read is the settled one.
 */
#include "command_form.h"

#include <QContextMenuEvent>
#include <QToolBar>
#include <QToolButton>

class ToolbarTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CommandForm> f;

    struct Place {
        const char *name;
        int left;
        int width;
    };
    // Each left edge is the previous left plus the previous width, so the row has no gaps: 51 + 23
    // = 74 for ToolButton3, then 74 + 8 = 82. The row ends at 128 + 23 = 151.
    static constexpr Place kPlaces[] = {
        {"ToolButton9", 5, 23},   {"ToolButton1", 28, 23}, {"ToolButton2", 51, 23},
        {"ToolButton3", 74, 8},   {"ToolButton4", 82, 23}, {"ToolButton5", 105, 23},
        {"ToolButton6", 128, 23},
    };

    void checkOneRowAtTheDesignedPlaces() {
        const int top = f->part<QWidget>("ToolButton9")->y();
        for (const Place &place : kPlaces) {
            const QWidget *item = f->part<QWidget>(place.name);
            // Qt still counts a widget as visible when the window's edge cuts it off, but not when
            // it is hidden.
            QVERIFY2(item->isVisible(), place.name);
            QCOMPARE(item->geometry(), QRect(place.left, top, place.width, 22));
        }
        QVERIFY(top >= 0 && top + 22 <= 30);
        QCOMPARE(f->part<QToolBar>("ToolBar1")->height(), 30);
        // Nothing folds into an extension menu.
        for (const QToolButton *button :
             f->part<QToolBar>("ToolBar1")->findChildren<QToolButton *>())
            QVERIFY(!button->isVisible() || button->objectName().startsWith("ToolButton"));
    }

private slots:
    void init() {
        f = std::make_unique<CommandForm>();
        QVERIFY(f->show());
    }
    void cleanup() { f.reset(); }

    void buttonsSitInOneRowFromTheIndent() {
        checkOneRowAtTheDesignedPlaces();
        const auto *bar = f->part<QToolBar>("ToolBar1");
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
        const QList<QToolButton *> buttons =
            bar->findChildren<QToolButton *>(QRegularExpression("^ToolButton[0-9]$"));
        QCOMPARE(buttons.size(), 6); // the separator is no button
        for (const QToolButton *button : buttons) {
            QVERIFY(button->autoRaise());
            QCOMPARE(button->iconSize(), QSize(16, 16));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(!button->icon().isNull());
        }
    }

    void narrowWindowCutsButtonsOff() {
        // The row ends at 151, so a width of 140 cuts into the last button and 60 into the third;
        // the geometry must stay the same.
        for (int width : {140, 60, 1}) {
            f->form->resize(width, f->form->height());
            QCoreApplication::processEvents();
            checkOneRowAtTheDesignedPlaces();
        }
        f->form->resize(900, f->form->height());
        QCoreApplication::processEvents();
        QCOMPARE(f->part<QToolBar>("ToolBar1")->width(), f->form->width());
        checkOneRowAtTheDesignedPlaces();
    }

    void toolbarOffersNoMenuToHideIt() {
        auto *bar = f->part<QToolBar>("ToolBar1");
        const QPoint at(bar->width() - 10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QCoreApplication::sendEvent(bar, &event);
        // sendEvent returns once the event is handled; this gives a deferred popup time to show.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QVERIFY(bar->isVisible());
    }
};

QTEST_MAIN(ToolbarTest)
#include "toolbar_test.moc"

#include <memory>
