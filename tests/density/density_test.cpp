// Both windows on a real X server whose desktop announces a font resolution
// (Xft.dpi), measured in device pixels: what the user's screen really shows.
// The density the X server was set up with comes in MORSEQUIZ_TEST_DPI.

#include "app/application.h"
#include "app/display_scaling.h"
#include "form_places.h"
#include "named_child.h"
#include "promised_density.h"
#include "recording_player.h"
#include "ui/taboutbox.h"
#include "ui/tsdiappform.h"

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
#include <span>

namespace {

// What the fonts measure at each density. The font sizes follow from the designed
// ones (13 px at 96 dpi, 14 px at 120 dpi); the line heights are those of the faces.
struct Density {
    int dpi;
    int windowFontPixels, windowLineHeight;
    int aboutFontPixels, aboutLineHeight;
};
constexpr Density kDensities[] = {
    {96, 13, 16, 11, 13},
    {120, 16, 19, 14, 16},
    {144, 20, 24, 17, 20},
};

// One coordinate taken from the design's line height to the measured one, halves up.
int scaled(int value, int lineHeight) {
    const int design = form_places::kDesignLineHeight;
    return (2 * value * lineHeight + design) / (2 * design);
}

// Scaling by edges: right and bottom are scaled as edges, not as lengths.
QRect scaled(const QRect &rect, int lineHeight) {
    const QPoint topLeft(scaled(rect.left(), lineHeight), scaled(rect.top(), lineHeight));
    const QPoint farEdge(scaled(rect.left() + rect.width(), lineHeight),
                         scaled(rect.top() + rect.height(), lineHeight));
    return QRect(topLeft, QSize(farEdge.x() - topLeft.x(), farEdge.y() - topLeft.y()));
}

QSize scaled(const QSize &size, int lineHeight) {
    return QSize(scaled(size.width(), lineHeight), scaled(size.height(), lineHeight));
}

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

void checkControls(const QWidget *form, std::span<const form_places::Control> controls,
                   int lineHeight) {
    for (const form_places::Control &control : controls)
        QCOMPARE(devicePixels(namedChild<QWidget>(form, control.name)),
                 scaled(control.rect, lineHeight));
}

void checkLabels(const QWidget *form, std::span<const form_places::Label> labels,
                 int scaleLineHeight) {
    for (const form_places::Label &place : labels) {
        const auto *label = namedChild<QLabel>(form, place.name);
        const QRect measured = devicePixels(label);
        const QPoint expected(scaled(place.topLeft.x(), scaleLineHeight),
                              scaled(place.topLeft.y(), scaleLineHeight));
        QCOMPARE(measured.topLeft(), expected);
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
    const Density *density = nullptr;

private slots:
    void initTestCase() {
        for (const Density &candidate : kDensities)
            if (candidate.dpi == promisedDpi())
                density = &candidate;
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
        namespace places = form_places::main_window;
        QCOMPARE(form->font().pixelSize(), density->windowFontPixels);
        const int lineHeight = form->fontMetrics().height();
        QCOMPARE(lineHeight, density->windowLineHeight);

        const QSize client = scaled(places::kClient, lineHeight);
        const int menuBar = devicePixels(form->menuBar()).height();
        QCOMPARE(nativeSize(form.get()), client + QSize(0, menuBar));

        checkControls(form.get(), places::kButtons, lineHeight);
        // Fields keep their scaled left, top and right edges and are one line of
        // their font high, plus border and margins.
        for (const auto &field : places::kFields) {
            const QRect expected = scaled(field.rect, lineHeight);
            QCOMPARE(devicePixels(namedChild<QWidget>(form.get(), field.name)),
                     QRect(expected.topLeft(), QSize(expected.width(), lineHeight + 8)));
        }
        checkLabels(form.get(), places::kLabels, lineHeight);
        QCOMPARE(namedChild<QLabel>(form.get(), "Label5")->font().pixelSize(),
                 density->windowFontPixels);
    }

    void barsKeepTheirPixelSizes() {
        namespace places = form_places::main_window;
        const QSize client = scaled(places::kClient, density->windowLineHeight);
        const auto *toolBar = namedChild<QToolBar>(form.get(), "ToolBar1");
        QCOMPARE(devicePixels(toolBar), QRect(0, 0, client.width(), places::kToolBarHeight));
        const auto *newButton = namedChild<QToolButton>(form.get(), "ToolButton9");
        QCOMPARE(devicePixels(newButton).size(), QSize(23, 22));
        QCOMPARE(newButton->iconSize(), QSize(16, 16));

        // The status bar sits at the bottom of the client area, full width.
        const QRect status = devicePixels(form->statusBar());
        const int menuBar = devicePixels(form->menuBar()).height();
        QCOMPARE(status, QRect(0, menuBar + client.height() - places::kStatusBarHeight,
                               client.width(), places::kStatusBarHeight));
    }

    void aboutBoxFollowsItsOwnDesignDensity() {
        namespace places = form_places::about_box;
        QCOMPARE(box->font().pixelSize(), density->aboutFontPixels);
        const int lineHeight = box->fontMetrics().height();
        QCOMPARE(lineHeight, density->aboutLineHeight);

        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(nativeSize(box), scaled(places::kClient, lineHeight));
        checkControls(box, places::kControls, lineHeight);
        checkLabels(namedChild<QWidget>(box, "Panel1"), places::kLabels, lineHeight);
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
