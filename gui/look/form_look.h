#pragma once

#include "gui/look/form_scaling.h"

class QDialog;
class QMainWindow;

namespace Ui {
class AboutBox;
class SDIAppForm;
} // namespace Ui

namespace gui::look {

// The main window is laid out for 96 dpi, where its font's lines are 16 pixels high; the
// client area lies below the menu bar and holds the toolbar and status bar.
inline constexpr FormDesign kMainWindowDesign{96, 16, {818, 510}};

// The About box is laid out for 120 dpi, where its font's lines are 16 pixels high.
inline constexpr FormDesign kAboutBoxDesign{120, 16, {367, 268}};

// Everything the main window shows before any command is bound: its fonts, the fixed
// heights of its bars, its scaling to the display and its size, the commands' pictures,
// the toolbar's arrangement over the client area and the first focus. The form's widgets
// must have been set up on the window.
void dressMainWindow(QMainWindow *window, Ui::SDIAppForm &form);

// The About box's frame, icon, font, colours and fixed size; the form's widgets must have
// been set up on the box.
void dressAboutBox(QDialog *box, Ui::AboutBox &form);

// The About box's text is black, as designed, wherever black is legible on the theme's
// faces, and the theme's text colour where it is not (a dark theme). Called again when the
// theme changes.
void colourAboutBoxText(QDialog *box);

} // namespace gui::look
