// Both windows on a real X server whose desktop announces a font resolution
// (Xft.dpi), measured in device pixels: what the user's screen really shows.
// The density the X server was set up with comes in MORSEQUIZ_TEST_DPI.

#include "app/application.h"
#include "app/display_scaling.h"
#include "form_places.h"
#include "gui/taboutbox.h"
#include "gui/tsdiappform.h"
#include "named_child.h"
#include "promised_density.h"
#include "recording_player.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A widget's place in its parent in device pixels.
QRect devicePixels(const QWidget *widget) {
    const qreal ratio = widget->devicePixelRatioF();
    const QRect r = widget->geometry();
    return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                 qRound(r.height() * ratio));
}

// The X window's own size, as the X server has it, independent of Qt's bookkeeping.
QSize nativeSize(const QWidget *window) {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    QSize size;
    if (!xcb_connection_has_error(connection)) {
        const auto cookie =
            xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId()));
        if (xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(connection, cookie, nullptr)) {
            size = QSize(reply->width, reply->height);
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return size;
}

void checkControls(const QWidget *form, const std::vector<form_places::Control> &places) {
    for (const form_places::Control &control : places)
        QCOMPARE(devicePixels(namedChild<QWidget>(form, control.name)), control.rect);
}

void checkLabels(const QWidget *form, const std::vector<form_places::Label> &places) {
    for (const form_places::Label &place : places) {
        const auto *label = namedChild<QLabel>(form, place.name);
        const QRect measured = devicePixels(label);
        QCOMPARE(measured.topLeft(), place.topLeft);
        // One line of the label's own (scaled) font, as wide as its text, give or take
        // the pixel that rounding the text's fractional extent adds.
        const QFontMetrics metrics = label->fontMetrics();
        const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
        QVERIFY2(std::abs(measured.width() - text.width()) <= 1 &&
                     std::abs(measured.height() - text.height()) <= 1,
                 qPrintable(QStringLiteral("%1 is %2 x %3, its text %4 x %5")
                                .arg(place.name)
                                .arg(measured.width())
                                .arg(measured.height())
                                .arg(text.width())
                                .arg(text.height())));
    }
}

} // namespace

class DensityTest : public QObject {
    Q_OBJECT

private:
    RecordingPlayer player;
    std::unique_ptr<TSDIAppForm> form;
    TAboutBox *box = nullptr;
    const form_places::Density *density = nullptr;

private slots:
    void initTestCase() {
        density = form_places::at(promisedDpi());
        QVERIFY2(density, "MORSEQUIZ_TEST_DPI must name a density of the table");
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));

        form = std::make_unique<TSDIAppForm>(player);
        box = new TAboutBox(form.get());
        form->setAboutBox(box);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The server was told this density; anything else means the rig is wrong.
        QCOMPARE(qRound(form->screen()->logicalDotsPerInchY()), density->dpi);
    }
    void cleanupTestCase() { form.reset(); }

    void qtAddsNoScalingOfItsOwn() {
        QCOMPARE(form->devicePixelRatioF(), 1.0);
        QCOMPARE(box->devicePixelRatioF(), 1.0);
    }

    void mainWindowFollowsTheFontsLineHeight() {
        const form_places::WindowPlaces &window = density->mainWindow;
        QCOMPARE(form->font().pixelSize(), window.fontPixels);
        QCOMPARE(form->fontMetrics().height(), window.lineHeight);
        const int menuBar = devicePixels(form->menuBar()).height();
        QCOMPARE(nativeSize(form.get()), window.client + QSize(0, menuBar));
        checkControls(form.get(), window.controls);
        checkLabels(form.get(), window.labels);
        QCOMPARE(namedChild<QLabel>(form.get(), "Label5")->font().pixelSize(), window.fontPixels);
    }

    void barsKeepTheirPixelSizes() {
        const QSize client = density->mainWindow.client;
        const auto *toolBar = namedChild<QToolBar>(form.get(), "ToolBar1");
        QCOMPARE(devicePixels(toolBar), QRect(0, 0, client.width(), form_places::kToolBarHeight));
        const auto *newButton = namedChild<QToolButton>(form.get(), "ToolButton9");
        QCOMPARE(devicePixels(newButton).size(), QSize(23, 22));
        QCOMPARE(newButton->iconSize(), QSize(16, 16));

        // The status bar sits at the bottom of the client area, full width.
        const QRect status = devicePixels(form->statusBar());
        const int menuBar = devicePixels(form->menuBar()).height();
        QCOMPARE(status, QRect(0, menuBar + client.height() - form_places::kStatusBarHeight,
                               client.width(), form_places::kStatusBarHeight));
    }

    void aboutBoxFollowsItsOwnDesignDensity() {
        const form_places::WindowPlaces &about = density->aboutBox;
        QCOMPARE(box->font().pixelSize(), about.fontPixels);
        QCOMPARE(box->fontMetrics().height(), about.lineHeight);

        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(nativeSize(box), about.client);
        checkControls(box, about.controls);
        checkLabels(namedChild<QWidget>(box, "Panel1"), about.labels);
        box->hide();
    }
};

int main(int argc, char **argv) {
    app::leaveDensityScalingToTheWindows();
    app::Application application(argc, argv);
    DensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "density_test.moc"
