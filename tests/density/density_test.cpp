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

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Where one window's parts lie at one density, in device pixels in their parent, in the
// order of the names below; labels by their top-left corner, as they take the size of
// their text.
struct WindowPlaces {
    int fontPixels, lineHeight;
    QSize client; // the main window's below its menu bar
    std::vector<QRect> controls;
    std::vector<QPoint> labels;
};
const std::vector<const char *> kWindowControls{"Button1", "Button3", "Edit3", "Edit4", "Edit2"};
const std::vector<const char *> kWindowLabels{"Label1", "Label2", "Label3", "Label4", "Label5"};
const std::vector<const char *> kAboutControls{"Panel1", "ProgramIcon", "OKButton"};
const std::vector<const char *> kAboutLabels{"ProductName", "Version", "Copyright", "Comments"};

// What each density shows. The font sizes follow from the designed ones (13 px at 96 dpi for
// the main window, 14 px at 120 dpi for the About box), the line heights are those of the
// faces, and every place is the designed one (form_places.h) scaled by the line height against
// the designed 16 px, edges rounded halves up. The main window's fields are one line of their
// font high, plus border and margins.
struct Density {
    int dpi;
    WindowPlaces window, about;
};
// clang-format off
const Density kDensities[] = {
    {96, {13, 16, {818, 510}, {{608, 352, 105, 41}, {360, 192, 75, 25}, {584, 213, 129, 24}, {608, 150, 121, 24}, {264, 344, 81, 24}},
                              {{216, 48}, {185, 347}, {488, 216}, {464, 153}, {216, 104}}},
         {11, 13, {298, 218}, {{8, 8, 281, 161}, {8, 8, 65, 57}, {120, 178, 65, 33}}, {{88, 16}, {88, 40}, {8, 80}, {8, 104}}}},
    {120, {16, 19, {971, 606}, {{722, 418, 125, 49}, {428, 228, 89, 30}, {694, 253, 153, 27}, {722, 178, 144, 27}, {314, 409, 96, 27}},
                               {{257, 57}, {220, 412}, {580, 257}, {551, 182}, {257, 124}}},
          {14, 16, {367, 268}, {{10, 10, 346, 198}, {10, 10, 80, 70}, {148, 219, 80, 41}}, {{108, 20}, {108, 49}, {10, 98}, {10, 128}}}},
    {144, {20, 24, {1227, 765}, {{912, 528, 158, 62}, {540, 288, 113, 38}, {876, 320, 194, 32}, {912, 225, 182, 32}, {396, 516, 122, 32}},
                                {{324, 72}, {278, 521}, {732, 324}, {696, 230}, {324, 156}}},
          {17, 20, {459, 335}, {{13, 13, 432, 247}, {13, 13, 100, 87}, {185, 274, 100, 51}}, {{135, 25}, {135, 61}, {13, 123}, {13, 160}}}},
};
// clang-format on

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

void checkControls(const QWidget *form, const std::vector<const char *> &names,
                   const std::vector<QRect> &places) {
    QCOMPARE(names.size(), places.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        QCOMPARE(devicePixels(namedChild<QWidget>(form, names[i])), places[i]);
}

void checkLabels(const QWidget *form, const std::vector<const char *> &names,
                 const std::vector<QPoint> &places) {
    QCOMPARE(names.size(), places.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto *label = namedChild<QLabel>(form, names[i]);
        const QRect measured = devicePixels(label);
        QCOMPARE(measured.topLeft(), places[i]);
        // One line of the label's own (scaled) font, as wide as its text, give or take
        // the pixel that rounding the text's fractional extent adds.
        const QFontMetrics metrics = label->fontMetrics();
        const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
        QVERIFY2(std::abs(measured.width() - text.width()) <= 1 &&
                     std::abs(measured.height() - text.height()) <= 1,
                 qPrintable(QStringLiteral("%1 is %2 x %3, its text %4 x %5")
                                .arg(names[i])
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
        const WindowPlaces &window = density->window;
        QCOMPARE(form->font().pixelSize(), window.fontPixels);
        QCOMPARE(form->fontMetrics().height(), window.lineHeight);
        const int menuBar = devicePixels(form->menuBar()).height();
        QCOMPARE(nativeSize(form.get()), window.client + QSize(0, menuBar));
        checkControls(form.get(), kWindowControls, window.controls);
        checkLabels(form.get(), kWindowLabels, window.labels);
        QCOMPARE(namedChild<QLabel>(form.get(), "Label5")->font().pixelSize(), window.fontPixels);
    }

    void barsKeepTheirPixelSizes() {
        namespace places = form_places::main_window;
        const QSize client = density->window.client;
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
        const WindowPlaces &about = density->about;
        QCOMPARE(box->font().pixelSize(), about.fontPixels);
        QCOMPARE(box->fontMetrics().height(), about.lineHeight);

        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(nativeSize(box), about.client);
        checkControls(box, kAboutControls, about.controls);
        checkLabels(namedChild<QWidget>(box, "Panel1"), kAboutLabels, about.labels);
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
