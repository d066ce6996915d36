#pragma once

#include "gui/frame/file_dialog.h"
#include "gui/frame/modal_launcher.h"
#include "gui/line_edit_quiz_fields.h"
#include "gui/spoken_notice.h"
#include "quiz/quiz.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QDialog;

namespace Ui {
class SDIAppForm;
}

// The main window: the call-sign quiz in a standard window shell.
//
// The form's parts keep the object names sdimain.ui gives them, which the tests find them
// by and which stay stable for scripts: Button1 is OK, Button3 is Start, Edit2 the entry,
// Edit3 the result and Edit4 the score field; Edit1 is the Edit menu. The handlers are
// named after the part and its event (Button1Click) or the action (FileNew1Execute).
class TSDIAppForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TSDIAppForm(quiz::SoundPort &player, QWidget *parent = nullptr);
    ~TSDIAppForm() override;

    const quiz::Quiz &quiz() const { return quiz_; }

    // The box that Help, About shows; the window does not own it.
    void setAboutBox(QDialog *box);

public slots:
    void Button1Click();
    void Button3Click();
    void FileNew1Execute();
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileExit1Execute();
    void HelpAbout1Execute();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUpCommands();

    std::unique_ptr<Ui::SDIAppForm> ui;
    gui::LineEditQuizFields fields_;
    gui::SpokenNotice notice_;
    quiz::Quiz quiz_;
    // Named like the form's other parts, though built in code: Qt's file dialog cannot be
    // put in a Designer form without being built at start-up.
    gui::frame::LazyFileDialog OpenDialog;
    gui::frame::LazyFileDialog SaveDialog;
    QPointer<QDialog> aboutBox_;
    gui::frame::ModalLauncher dialogs_{this};
};
