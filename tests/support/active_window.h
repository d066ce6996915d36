#pragma once

#include <QTest>
#include <QWidget>

// Makes the window the active one, as a click on it would, and waits until the
// platform reports it so; false if it never does.
inline bool makeActive(QWidget *window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
