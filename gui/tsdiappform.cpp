/*
 * Builds the main window's form, ties the quiz to three of its fields and connects buttons and
 * menu actions to the handlers below. A quiz button first runs a step of the quiz and then has the
 * notice announce it. The file dialogs and the About box are all opened through dialogs_, while
 * the Exit command and the window-close key both end in close(). Until setAboutBox() has supplied
 * a box, Help, About shows nothing.
 */
#include "gui/tsdiappform.h"

#include "gui/frame/command_model.h"
#include "gui/frame/edit_action.h"
#include "gui/frame/file_dialog.h"
#include "gui/frame/hint_under_pointer.h"
#include "gui/frame/menu_shortcuts.h"
#include "gui/frame/menu_style.h"
#include "gui/frame/window_close_key.h"
#include "gui/look/form_look.h"
#include "ui_sdimain.h"

#include <QDialog>

namespace {
// The form's widgets must exist before the quiz is bound to its fields.
std::unique_ptr<Ui::SDIAppForm> setUpForm(QMainWindow *window) {
    auto form = std::make_unique<Ui::SDIAppForm>();
    form->setupUi(window);
    return form;
}
} // namespace

// Members are initialised in the order the header declares them, whatever the order here: ui
// first, as fields_ dereferences it, and fields_ before quiz_, which is bound to it.
TSDIAppForm::TSDIAppForm(quiz::SoundPort &player, QWidget *parent)
    : QMainWindow(parent), ui(setUpForm(this)), fields_(ui->Edit2, ui->Edit3, ui->Edit4),
      notice_(this), quiz_(fields_, player),
      OpenDialog(this, QFileDialog::AcceptOpen, QStringLiteral("OpenDialog")),
      SaveDialog(this, QFileDialog::AcceptSave, QStringLiteral("SaveDialog")) {
    gui::look::dressMainWindow(this, *ui);
    setUpCommands();

    connect(ui->Button1, &QPushButton::clicked, this, &TSDIAppForm::Button1Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TSDIAppForm::Button3Click);
}

// Defined here because the unique_ptr needs the complete Ui::SDIAppForm to delete it, and the
// header only forward-declares that class.
TSDIAppForm::~TSDIAppForm() = default;

void TSDIAppForm::setUpCommands() {
    gui::frame::prepareActionHints(*ui->ActionList1);
    gui::frame::StandardEditAction::attach(ui->EditCut1, gui::frame::StandardEditAction::Kind::Cut);
    gui::frame::StandardEditAction::attach(ui->EditCopy1,
                                           gui::frame::StandardEditAction::Kind::Copy);
    gui::frame::StandardEditAction::attach(ui->EditPaste1,
                                           gui::frame::StandardEditAction::Kind::Paste);
    // One style object serves all three menus; QWidget::setStyle() does not take ownership of it.
    auto *menuStyle = new gui::frame::GreyedItemMenuStyle(ui->MainMenu1);
    for (QMenu *menu : {ui->File1, ui->Edit1, ui->Help1}) {
        menu->setStyle(menuStyle);
        gui::frame::bindMenuItems(menu, this);
    }
    new gui::frame::MenuShortcutPriority(ui->MainMenu1);
    new gui::frame::HintUnderPointer(ui->StatusBar, ui->MainMenu1, ui->ClientArea);

    connect(ui->FileNew1, &QAction::triggered, this, &TSDIAppForm::FileNew1Execute);
    connect(ui->FileOpen1, &QAction::triggered, this, &TSDIAppForm::FileOpen1Execute);
    connect(ui->FileSave1, &QAction::triggered, this, &TSDIAppForm::FileSave1Execute);
    // Save As shares the handler of Save, so both open the same dialog.
    connect(ui->FileSaveAs1, &QAction::triggered, this, &TSDIAppForm::FileSave1Execute);
    connect(ui->FileExit1, &QAction::triggered, this, &TSDIAppForm::FileExit1Execute);
    connect(ui->HelpAbout1, &QAction::triggered, this, &TSDIAppForm::HelpAbout1Execute);
}

void TSDIAppForm::setAboutBox(QDialog *box) {
    // Held in a QPointer, which turns null by itself if the box is destroyed first.
    aboutBox_ = box;
}

void TSDIAppForm::Button1Click() {
    quiz_.answer();
    // The fields are read after answer() has returned; announcing first would speak the text from
    // before this answer.
    notice_.announce(ui->Edit3->text() + QStringLiteral(", ") + ui->Edit4->text());
}

void TSDIAppForm::Button3Click() {
    quiz_.start();
    notice_.announce(QStringLiteral("Тест начат"));
}

// New is a command of the standard shell with no document behind it: it does nothing.
void TSDIAppForm::FileNew1Execute() {}

void TSDIAppForm::FileOpen1Execute() {
    dialogs_.open([this] { OpenDialog.execute(); });
}

void TSDIAppForm::FileSave1Execute() {
    dialogs_.open([this] { SaveDialog.execute(); });
}

void TSDIAppForm::FileExit1Execute() {
    close();
}

void TSDIAppForm::HelpAbout1Execute() {
    dialogs_.open([this] {
        // Tested when the lambda runs, not when it is made, so a box destroyed in between is not
        // dereferenced.
        if (aboutBox_)
            aboutBox_->exec();
    });
}

void TSDIAppForm::keyPressEvent(QKeyEvent *event) {
    if (gui::frame::isWindowCloseKey(event)) {
        close();
        // Returning here keeps the base class from handling the same key press again.
        return;
    }
    QMainWindow::keyPressEvent(event);
}
