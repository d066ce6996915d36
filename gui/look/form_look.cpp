#include "gui/look/form_look.h"

#include "gui/frame/command_model.h"
#include "gui/frame/toolbar_buttons.h"
#include "gui/look/legible_text.h"
#include "gui/look/window_font.h"
#include "ui_aboutbox.h"
#include "ui_sdimain.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>

namespace gui::look {

namespace {

// The toolbar lies over the top of the client area and spans its width.
class ToolBarSpan : public QObject {
public:
    ToolBarSpan(QToolBar *bar, QWidget *clientArea) : QObject(bar), bar_(bar) {
        clientArea->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize) {
            const int clientWidth = static_cast<QWidget *>(watched)->width();
            bar_->setGeometry(0, 0, frame::toolBarWidth(*bar_, clientWidth), bar_->height());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QToolBar *bar_;
};

// A window without an icon of its own would show its parent's or the application's.
QIcon blankIcon() {
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

void scaleMainWindow(QMainWindow *window, Ui::SDIAppForm &form) {
    QList<QWidget *> controls;
    for (QWidget *child : form.ClientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != form.ToolBar1) // the toolbar keeps its pixel size
            controls.append(child);
    const QSize client = scaleFormToDisplay(window, kMainWindowDesign, controls, {form.ClientArea});
    // The client area holds the status bar; the menu bar sits above it.
    window->resize(client.width(), client.height() + form.MainMenu1->sizeHint().height());
}

} // namespace

void dressMainWindow(QMainWindow *window, Ui::SDIAppForm &form) {
    window->setFont(windowFont());
    // Hints are in the desktop's status-bar font, not the quiz's.
    form.StatusBar->setFont(platformFont("QStatusBar"));
    // Both bars keep their pixel heights at every density: only the client area's controls
    // follow the font.
    form.StatusBar->setFixedHeight(19);
    form.ToolBar1->setFixedHeight(30);
    new ToolBarSpan(form.ToolBar1, form.ClientArea);
    scaleMainWindow(window, form);
    frame::prepareActionPictures(*form.ActionList1);
    // Qt makes the toolbar's buttons for its actions; they take the form's names in order.
    frame::arrangeToolBar(form.ToolBar1,
                          {"ToolButton9", "ToolButton1", "ToolButton2", "ToolButton3",
                           "ToolButton4", "ToolButton5", "ToolButton6"});
    // The first focus rests on OK, the first tab stop.
    form.Button1->setFocus(Qt::OtherFocusReason);
}

void dressAboutBox(QDialog *box, Ui::AboutBox &form) {
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box->setWindowIcon(blankIcon());
    box->setFont(aboutBoxFont());
    colourAboutBoxText(box);
    QList<QWidget *> controls{form.Panel1, form.OKButton};
    controls += form.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    box->setFixedSize(scaleFormToDisplay(box, kAboutBoxDesign, controls, {form.Panel1}));
}

void colourAboutBoxText(QDialog *box) {
    // Judged against the theme's own faces, not against what was set here before; the box
    // takes the whole palette anew, since Qt would keep the rest of what it was given.
    const QPalette theme = QApplication::palette(box);
    QPalette colours = theme;
    const struct {
        QPalette::ColorRole text, face;
    } pairs[] = {{QPalette::WindowText, QPalette::Window},
                 {QPalette::ButtonText, QPalette::Button}};
    for (const auto &pair : pairs)
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setColor(group, pair.text,
                             legibleText(Qt::black, theme.color(group, pair.face),
                                         theme.color(group, pair.text)));
    box->setPalette(colours);
}

} // namespace gui::look
