// The stricter baseline for start-up and memory: the program's own two forms, dressed as the
// program dresses them (fonts, pictures, toolbar, scaling, size and title), after the same
// start-up calls, with nothing behind them: no quiz, no sound layer, no commands. What the
// window alone costs.
//
//   floor_window
#include "app/display_scaling.h"
#include "app/platform_choice.h"
#include "gui/look/form_look.h"
#include "ui_aboutbox.h"
#include "ui_sdimain.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: floor_window (no arguments)\n");
        return 2;
    }
    app::leaveDensityScalingToTheWindows();
    app::choosePlatform();
    QApplication application(argc, argv);

    QMainWindow window;
    Ui::SDIAppForm form;
    form.setupUi(&window);
    gui::look::dressMainWindow(&window, form);
    // Made hidden with the window as its parent, as the program makes it.
    QDialog box(&window);
    Ui::AboutBox boxForm;
    boxForm.setupUi(&box);
    gui::look::dressAboutBox(&box, boxForm);

    window.show();
    return application.exec();
}
