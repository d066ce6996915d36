#pragma once

#include "active_window.h"
#include "gui/tsdiappform.h"
#include "named_child.h"
#include "recording_player.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>

// The main window with a silent player, for the tests of its commands; parts
// are looked up by their object names.
class CommandForm {
public:
    RecordingPlayer player;
    std::unique_ptr<TSDIAppForm> form = std::make_unique<TSDIAppForm>(player);

    // Shows the window and makes it active, as the program does at start.
    bool show() {
        form->show();
        return makeActive(form.get());
    }

    template <typename T> T *part(const char *name) const {
        return namedChild<T>(form.get(), name);
    }
};
