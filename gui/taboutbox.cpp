#include "gui/taboutbox.h"

#include "gui/frame/window_close_key.h"
#include "gui/look/form_look.h"
#include "ui_aboutbox.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// The outer frame is known only once the window manager has framed the window;
// until then the main window's frame is the best guess at it.
QMargins frameMargins(const QWidget *box, const QWidget *anchor) {
    QMargins margins = box->windowHandle() ? box->windowHandle()->frameMargins() : QMargins();
    if (margins.isNull() && anchor && anchor->windowHandle())
        margins = anchor->windowHandle()->frameMargins();
    return margins;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::AboutBox>()) {
    ui->setupUi(this);
    gui::look::dressAboutBox(this, *ui);

    connect(ui->OKButton, &QPushButton::clicked, this, &TAboutBox::accept);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::setVisible(bool visible) {
    if (visible && !isVisible()) {
        openedFrom_ = QApplication::activeWindow();
        // Only the first showing is centred; later ones open where the box was left.
        if (!placed_) {
            centreOnScreen();
            placed_ = true;
        }
        ui->OKButton->setFocus(Qt::OtherFocusReason);
    }
    QDialog::setVisible(visible);
    // Without a window manager nothing would hand the activation back.
    if (!visible && openedFrom_) {
        openedFrom_->activateWindow();
        openedFrom_ = nullptr;
    }
}

// Every close request from the window system ends up here.
void TAboutBox::reject() {
    done(kClosedByWindow);
}

bool TAboutBox::event(QEvent *event) {
    const bool handled = QDialog::event(event);
    // The desktop switched between a light and a dark theme; Qt sends this to every
    // widget, not to changeEvent().
    if (event->type() == QEvent::ApplicationPaletteChange)
        gui::look::colourAboutBoxText(this);
    return handled;
}

void TAboutBox::keyPressEvent(QKeyEvent *event) {
    // The box has no cancel button, so Escape closes nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    if (gui::frame::isWindowCloseKey(event)) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::centreOnScreen() {
    // Centred on the monitor of the window the box was opened from.
    const QWidget *anchor = openedFrom_ ? openedFrom_.data() : parentWidget();
    if (!anchor)
        anchor = this;
    const QScreen *screen = anchor->screen();
    if (!screen)
        return;

    const QMargins frame = frameMargins(this, anchor);
    const QSize outer = size().grownBy(frame);
    const QRect monitor = screen->geometry();
    const QRect desktop = screen->availableGeometry();
    // Integer division: an odd leftover pixel goes to the right and bottom.
    const int left = monitor.left() + (monitor.width() - outer.width()) / 2;
    const int top = monitor.top() + (monitor.height() - outer.height()) / 2;
    move(std::max(left, desktop.left()), std::max(top, desktop.top()));
}
