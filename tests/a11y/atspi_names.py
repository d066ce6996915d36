#!/usr/bin/python3
"""The quiz's controls as a screen reader finds them on the AT-SPI bus.

    atspi_names.py MORSEQUIZ

Runs inside a11y-rig.sh. Starts the program and checks, through pyatspi (the
library Orca itself uses), that each button is named by its caption and each
field by the label beside it, with the labelled-by and label-for relations
between them; then presses OK the way voice control does, through the
button's AT-SPI action, and finds the verdict and score announced: as an
announcement where Qt sends them (Qt 6.8 and later), else as a notification
that appears with a label of that text in it, which Orca speaks and brailles
(a notification's own name never reaches a braille display).
"""

import subprocess
import sys

import pyatspi

from atspi_common import children, descendants, wait_for

BUTTONS = ["ОК", "старт"]
# In the window's order of creation: the result, score and entry fields.
FIELDS = ["РЕЗУЛЬТАТ", "№теста   -ошибок", "ЗНАК ?"]

failures = []
announced = []


def check(condition, what):
    if not condition:
        failures.append(what)


def quiz_window():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app.name == "morsequiz":
            for frame in children(app):
                if frame.name == "SDI Application":
                    return frame
    return None


def targets(obj, relation_type):
    found = []
    for relation in obj.getRelationSet():
        if relation.getRelationType() == relation_type:
            found += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return found


def client_area(window):
    """The container of the quiz's labels, fields and buttons."""
    for obj in descendants(window):
        if obj.getRole() == pyatspi.ROLE_LABEL and obj.name == "ЗНАК ?":
            return obj.parent
    return None


def check_names(area):
    controls = children(area)
    buttons = [c for c in controls if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    fields = [c for c in controls if c.getRole() == pyatspi.ROLE_TEXT]
    check([b.name for b in buttons] == BUTTONS,
          "buttons named %r, want their captions %r" % ([b.name for b in buttons], BUTTONS))
    check([f.name for f in fields] == FIELDS,
          "fields named %r, want their labels %r" % ([f.name for f in fields], FIELDS))
    for obj in buttons + fields:
        check(obj.description and obj.description != obj.name,
              "%r has no description of its own: %r" % (obj.name, obj.description))
    for field in fields:
        labels = targets(field, pyatspi.RELATION_LABELLED_BY)
        check(len(labels) == 1 and labels[0].getRole() == pyatspi.ROLE_LABEL
              and labels[0].name == field.name,
              "field %r is labelled by %r"
              % (field.name, [(label.getRoleName(), label.name) for label in labels]))
        if labels:
            check(targets(labels[0], pyatspi.RELATION_LABEL_FOR) == [field],
                  "label %r is not the label for the field %r" % (labels[0].name, field.name))
    return buttons, fields


def press(button):
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    check("press" in names, "%r offers no press action, only %r" % (button.name, names))
    if "press" in names:
        action.doAction(names.index("press"))


def text_of(field):
    text = field.queryText()
    return text.getText(0, text.characterCount)


def on_announcement(event):
    if isinstance(event.any_data, str):
        announced.append(event.any_data)


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def notice(window, text):
    if text in announced:
        return text
    for obj in descendants(window):
        if obj.getRole() == pyatspi.ROLE_NOTIFICATION and showing(obj):
            for label in children(obj):
                if label.getRole() == pyatspi.ROLE_LABEL and label.name == text and showing(label):
                    return label
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: atspi_names.py MORSEQUIZ")
    pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")
    program = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = wait_for(quiz_window, "no window 'SDI Application' on the AT-SPI bus")
        area = wait_for(lambda: client_area(window), "no label 'ЗНАК ?' in the window")
        buttons, fields = check_names(area)
        if failures:
            return
        ok = buttons[BUTTONS.index("ОК")]
        result = fields[FIELDS.index("РЕЗУЛЬТАТ")]
        score = fields[FIELDS.index("№теста   -ошибок")]
        press(ok)
        wait_for(lambda: text_of(score) == "1 -1", "OK pressed through AT-SPI gave no score", 10)
        check(text_of(result) == "Неверно", "result field reads %r" % text_of(result))
        wait_for(lambda: notice(window, "Неверно, 1 -1"), "no announcement or notification 'Неверно, 1 -1'", 10)
    finally:
        program.terminate()
        program.wait(10)


main()
for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print("ok: names, roles and relations over AT-SPI; OK's action announces verdict and score")
