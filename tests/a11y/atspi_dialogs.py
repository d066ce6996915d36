#!/usr/bin/python3
"""The commands that open a dialog, worked over AT-SPI as voice control does.

    atspi_dialogs.py MORSEQUIZ

Runs inside a11y-rig.sh. For About..., Open and Save As... in turn: runs the
menu item's action through AT-SPI, which must answer while the dialog it opens
is still open (a caller held until the dialog closed would never be answered,
for nothing else closes it), finds the dialog the command opened, and closes it
through AT-SPI too, by its button.
"""

import subprocess
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

import pyatspi

from atspi_common import children, descendants, wait_for

# (menu, item, the dialog's title, the button that closes it)
COMMANDS = [
    ("Help", "About...", "About", "OK"),
    ("File", "Open", "Open", "Cancel"),
    ("File", "Save As...", "Save As", "Cancel"),
]


def application():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.name == "morsequiz":
            return app
    return None


def window(app, title):
    for frame in children(app):
        if frame.name == title and frame.getState().contains(pyatspi.STATE_SHOWING):
            return frame
    return None


def find(root, role, name):
    for obj in descendants(root):
        if obj.getRole() == role and obj.name == name:
            return obj
    return None


def action_index(obj, wanted):
    action = obj.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for name in wanted:
        if name in names:
            return action, names.index(name)
    sys.exit("FAIL: %r offers no %s action, only %r" % (obj.name, "/".join(wanted), names))


def run(obj, wanted):
    """Runs the action; returns how long the call took to answer."""
    action, index = action_index(obj, wanted)
    started = time.monotonic()
    try:
        action.doAction(index)
    except Exception as error:  # pylint: disable=broad-except
        sys.exit("FAIL: %r's action got no answer: %s" % (obj.name, error))
    return time.monotonic() - started


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: atspi_dialogs.py MORSEQUIZ")
    # A call held by the program is held until its dialog closes, that is for good: it
    # fails after 15 s instead of AT-SPI's 25 s, a bound no answer on a slow machine nears.
    Atspi.set_timeout(15000, 15000)
    program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        app = wait_for(application, "no program 'morsequiz' on the AT-SPI bus")
        main_window = wait_for(lambda: window(app, "SDI Application"), "no main window")
        for menu_name, item_name, title, button_name in COMMANDS:
            # A menu's title is an item of the menu bar, its menu a child of the title.
            menu = wait_for(lambda: find(main_window, pyatspi.ROLE_MENU_ITEM, menu_name),
                            "no menu %r" % menu_name)
            item = wait_for(lambda: find(menu, pyatspi.ROLE_MENU_ITEM, item_name),
                            "no item %r in %r" % (item_name, menu_name))
            took = run(item, ["press", "click", "activate"])
            dialog = wait_for(lambda: window(app, title), "%s opened no dialog %r" % (item_name, title))
            button = wait_for(lambda: find(dialog, pyatspi.ROLE_PUSH_BUTTON, button_name),
                              "no button %r in %r" % (button_name, title))
            run(button, ["press", "click"])
            wait_for(lambda: not window(app, title), "%r did not close by its %r button" % (title, button_name), 10)
            print("ok: %s answered in %.3f s; %r was found and closed over AT-SPI" % (item_name, took, title))
    finally:
        program.terminate()
        program.wait(10)


main()
