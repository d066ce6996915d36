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
#include <vector>

namespace {

struct Place {
    const char *name;
    QRect rect; // device pixels in the parent
};
struct LabelPlace {
    const char *name;
    QPoint topLeft; // labels take the size of their text
};
// Where one window's parts lie at one density.
struct WindowPlaces {
    int fontPixels, lineHeight;
    QSize client; // the main window's below its menu bar
    std::vector<Place> controls;
    std::vector<LabelPlace> labels;
};

// What each density shows. The font sizes follow from the designed ones (13 px at 96 dpi for
// the main window, 14 px at 120 dpi for the About box), the line heights are those of the
// faces, and every place is the designed one (form_places.h) scaled by the line height against
// the designed 16 px, edges rounded halves up. The main window's fields are one line of their
// font high, plus border and margins.
struct Density {
    int dpi;
    WindowPlaces window, about;
};
const Density kDensities[] = {
    {96,
     {13,
      16,
      {818, 510},
      {{"Button1", {608, 352, 105, 41}},
       {"Button3", {360, 192, 75, 25}},
       {"Edit3", {584, 213, 129, 24}},
       {"Edit4", {608, 150, 121, 24}},
       {"Edit2", {264, 344, 81, 24}}},
      {{"Label1", {216, 48}},
       {"Label2", {185, 347}},
       {"Label3", {488, 216}},
       {"Label4", {464, 153}},
       {"Label5", {216, 104}}}},
     {11,
      13,
      {298, 218},
      {{"Panel1", {8, 8, 281, 161}},
       {"ProgramIcon", {8, 8, 65, 57}},
       {"OKButton", {120, 178, 65, 33}}},
      {{"ProductName", {88, 16}},
       {"Version", {88, 40}},
       {"Copyright", {8, 80}},
       {"Comments", {8, 104}}}}},
    {120,
     {16,
      19,
      {971, 606},
      {{"Button1", {722, 418, 125, 49}},
       {"Button3", {428, 228, 89, 30}},
       {"Edit3", {694, 253, 153, 27}},
       {"Edit4", {722, 178, 144, 27}},
       {"Edit2", {314, 409, 96, 27}}},
      {{"Label1", {257, 57}},
       {"Label2", {220, 412}},
       {"Label3", {580, 257}},
       {"Label4", {551, 182}},
       {"Label5", {257, 124}}}},
     {14,
      16,
      {367, 268},
      {{"Panel1", {10, 10, 346, 198}},
       {"ProgramIcon", {10, 10, 80, 70}},
       {"OKButton", {148, 219, 80, 41}}},
      {{"ProductName", {108, 20}},
       {"Version", {108, 49}},
       {"Copyright", {10, 98}},
       {"Comments", {10, 128}}}}},
    {144,
     {20,
      24,
      {1227, 765},
      {{"Button1", {912, 528, 158, 62}},
       {"Button3", {540, 288, 113, 38}},
       {"Edit3", {876, 320, 194, 32}},
       {"Edit4", {912, 225, 182, 32}},
       {"Edit2", {396, 516, 122, 32}}},
      {{"Label1", {324, 72}},
       {"Label2", {278, 521}},
       {"Label3", {732, 324}},
       {"Label4", {696, 230}},
       {"Label5", {324, 156}}}},
     {17,
      20,
      {459, 335},
      {{"Panel1", {13, 13, 432, 247}},
       {"ProgramIcon", {13, 13, 100, 87}},
       {"OKButton", {185, 274, 100, 51}}},
      {{"ProductName", {135, 25}},
       {"Version", {135, 61}},
       {"Copyright", {13, 123}},
       {"Comments", {13, 160}}}}},
};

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

void checkControls(const QWidget *form, const std::vector<Place> &controls) {
    for (const Place &control : controls)
        QCOMPARE(devicePixels(namedChild<QWidget>(form, control.name)), control.rect);
}

void checkLabels(const QWidget *form, const std::vector<LabelPlace> &labels) {
    for (const LabelPlace &place : labels) {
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
        checkControls(form.get(), window.controls);
        checkLabels(form.get(), window.labels);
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
