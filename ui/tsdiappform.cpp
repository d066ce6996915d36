#include "tsdiappform.h"

#include "form_scaling.h"
#include "ui_sdimain.h"
#include "window_font.h"

#include <QEvent>
#include <QScreen>

namespace {
// The form's widgets must exist before the quiz is bound to its fields.
std::unique_ptr<Ui::SDIAppForm> setUpForm(QMainWindow *window) {
    auto form = std::make_unique<Ui::SDIAppForm>();
    form->setupUi(window);
    return form;
}
} // namespace

TSDIAppForm::TSDIAppForm(sound::Player &player, QWidget *parent)
    : QMainWindow(parent), ui(setUpForm(this)), fields_(ui->Edit2, ui->Edit3, ui->Edit4),
      quiz_(fields_, player) {
    setFont(ui::windowFont());
    ui->StatusBar->setFixedHeight(19);
    ui->ToolBar1->setFixedHeight(30);
    ui->ClientArea->installEventFilter(this);
    scaleToDisplay();

    connect(ui->Button1, &QPushButton::clicked, this, &TSDIAppForm::Button1Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TSDIAppForm::Button3Click);

    // The first focus rests on OK, the first tab stop.
    ui->Button1->setFocus(Qt::OtherFocusReason);
}

TSDIAppForm::~TSDIAppForm() = default;

void TSDIAppForm::Button1Click() {
    quiz_.answer();
}

void TSDIAppForm::Button3Click() {
    quiz_.start();
}

bool TSDIAppForm::eventFilter(QObject *watched, QEvent *event) {
    // The toolbar lies over the top of the client area and spans its width.
    if (watched == ui->ClientArea && event->type() == QEvent::Resize)
        ui->ToolBar1->setGeometry(0, 0, ui->ClientArea->width(), ui->ToolBar1->height());
    return QMainWindow::eventFilter(watched, event);
}

void TSDIAppForm::scaleToDisplay() {
    const QScreen *screen = this->screen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : kDesignDpi;
    const ui::LayoutScale scale = ui::scaleFontToDisplay(this, kDesignDpi, kDesignLineHeight, dpi);

    QList<QWidget *> controls;
    for (QWidget *child : ui->ClientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != ui->ToolBar1)
            controls.append(child);
    ui::scaleControls(controls, scale);
    ui::fitLabelsToText(ui->ClientArea);

    // The client area holds the status bar; the menu bar sits above it.
    const QSize client = ui::scaleSize(kDesignClientSize, scale);
    resize(client.width(), client.height() + ui->MainMenu1->sizeHint().height());
}
