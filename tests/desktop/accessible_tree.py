#!/usr/bin/python3
"""Reads the program's window through the accessibility bus (AT-SPI), as a screen reader does.

  accessible_tree.py names VALUE...   every control that takes the focus has a name, and no
                                      name is its current value (nor one of the VALUEs the
                                      caller chose); the grid's columns carry their titles
  accessible_tree.py tabwalk STEPS    presses Tab STEPS times; each control reached lies inside
                                      the part of the form the window shows; prints the names
                                      of the controls reached, one per line
  accessible_tree.py window TITLE NAME...
                                      the program's window titled TITLE holds a control named
                                      each NAME
  accessible_tree.py grid             prints the grid's width and height and the width of its
                                      "Tipos de documentos" column
Exits 1 with a message on standard error when a check fails.
"""
import subprocess
import sys
import time

import pyatspi

SKIPPED_ROLES = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM,
                 pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU}
GRID_TITLES = ["Número", "Nombre", "Primer Apellido", "Segundo Apellido", "Identificador",
               "Tipos de documentos", "Cant Doc"]


def fail(message):
    sys.stderr.write("FAIL: %s\n" % message)
    sys.exit(1)


def main_window(timeout=30):
    return named_window("Ostrevia Quendar", timeout, "the main window is not on the accessibility bus")


def controls(node):
    """The form's controls, without descending into lists, tables and menus."""
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRole() not in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE,
                                   pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_SPIN_BUTTON):
            yield from controls(child)


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def find_role(window, role):
    for node in controls(window):
        if node.getRole() == role:
            return node
    fail("no %s in the window" % pyatspi.Role(role))


def current_values(node):
    values = []
    try:
        values.append(node.queryText().getText(0, -1))
    except NotImplementedError:
        pass
    try:
        values.append("%d" % node.queryValue().currentValue)
    except NotImplementedError:
        pass
    if node.getRole() == pyatspi.ROLE_COMBO_BOX and node.childCount:
        try:
            selection = node[0].querySelection()
            for i in range(selection.nSelectedChildren):
                values.append(selection.getSelectedChild(i).name)
        except NotImplementedError:
            pass
    return [v for v in values if v]


def check_names(chosen):
    window = main_window()
    problems = []
    named = 0
    for node in controls(window):
        state = node.getState()
        if node.getRole() in SKIPPED_ROLES or not state.contains(pyatspi.STATE_FOCUSABLE):
            continue
        if not state.contains(pyatspi.STATE_SHOWING):
            continue
        named += 1
        role = node.getRoleName()
        if not node.name:
            problems.append("a %s at %s has no name" % (role, extents(node)))
        elif node.name in current_values(node) + chosen:
            problems.append("the %s '%s' is named by its value" % (role, node.name))
    if named < 20:
        problems.append("only %d focusable controls found" % named)
    table = find_role(window, pyatspi.ROLE_TABLE).queryTable()
    titles = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if titles != GRID_TITLES:
        problems.append("the grid's columns are %s" % titles)
    if problems:
        fail("; ".join(problems))
    print("%d focusable controls named by their captions" % named)


def focused(window):
    for node in controls(window):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def tab_walk(steps):
    window = main_window()
    grid = find_role(window, pyatspi.ROLE_TABLE)
    shown = extents(grid.parent.parent)  # the part of the form the window shows
    for _ in range(steps):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        time.sleep(0.4)
        node = focused(window)
        if node is None:
            fail("after Tab no control of the form has the focus")
        x, y, w, h = extents(node)
        sx, sy, sw, sh = shown
        corner_in = sx <= x and sy <= y and x < sx + sw and y < sy + sh
        whole_in = corner_in and x + w <= sx + sw and y + h <= sy + sh
        larger = w > sw or h > sh
        if not (whole_in or (larger and corner_in)):
            fail("'%s' at %s is out of the shown part %s" % (node.name, (x, y, w, h), shown))
        print(node.name)


def grid_size():
    window = main_window()
    grid = find_role(window, pyatspi.ROLE_TABLE)
    _, _, w, h = extents(grid)
    # The column's title in the grid's header, which is there with no person in the grid.
    titles = [grid.getChildAtIndex(i) for i in range(grid.childCount)]
    column = [t for t in titles if t is not None and t.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER
              and t.name == GRID_TITLES[5]]
    if not column:
        fail("the grid has no column header %r" % GRID_TITLES[5])
    print(w, h, extents(column[0])[2])


def named_window(title, timeout=15, missing=None):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "ostrevia-quendar":
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        time.sleep(0.3)
    fail(missing or "no window titled %r" % title)


def check_window(title, names):
    window = named_window(title)
    found = set()

    def walk(node, depth=0):
        if node is None or depth > 30:
            return
        found.add(node.name)
        for child in node:
            walk(child, depth + 1)

    walk(window)
    missing = [name for name in names if name not in found]
    if missing:
        fail("window %r has no control named %s (names: %s)" % (title, missing, sorted(n for n in found if n)))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        fail(__doc__)
    if sys.argv[1] == "names":
        check_names(sys.argv[2:])
    elif sys.argv[1] == "window":
        check_window(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "tabwalk":
        tab_walk(int(sys.argv[2]))
    elif sys.argv[1] == "grid":
        grid_size()
    else:
        fail(__doc__)
