#!/usr/bin/python3
"""Reads the program's window through the accessibility bus (AT-SPI), as a screen reader does.

  accessible_tree.py names VALUE...   every control that takes the focus has a caption: its
                                      name, or for a drop-down list the label it is labelled by
                                      (its name being the item chosen); no caption is the
                                      control's current value (nor one of the VALUEs the caller
                                      chose); the grid's columns carry their titles
  accessible_tree.py lists            walks the Tab chain to each drop-down list of the form and
                                      chooses twice from the keyboard, a letter typed on the
                                      closed list, then an item of the opened list; after each
                                      choice, the list closed, its name is the item chosen, the
                                      reader was told that name, and the list is labelled by its
                                      caption
  accessible_tree.py tabwalk STEPS    presses Tab STEPS times; each control reached lies inside
                                      the part of the form the window shows; prints the caption
                                      of each control reached, one per line
  accessible_tree.py window TITLE NAME...
                                      the program's window titled TITLE holds a control named
                                      each NAME
  accessible_tree.py walk TITLE [NAME...]
                                      walks the program's window whose title matches the regular
                                      expression TITLE as the main window is walked with names:
                                      no control that takes the focus is nameless or captioned by
                                      its current value; and it holds a control named each NAME
  accessible_tree.py columns TITLE COLUMN...
                                      in the window whose title matches TITLE, the title of each
                                      COLUMN of a table lies wholly within the part of the table the
                                      window shows
  accessible_tree.py texts [TITLE]    prints the name of every element of the main window (or of
                                      the window whose title matches TITLE), one per line (the
                                      status line, the grid's cells, the captions)
  accessible_tree.py labelled TITLE CAPTION...
                                      in the window whose title matches TITLE, a control that takes
                                      the focus is labelled by the label "CAPTION:" (the label's
                                      buddy) and named CAPTION (a drop-down list: by its item)
  accessible_tree.py inview TITLE     every control of the window whose title matches TITLE that
                                      takes the focus lies wholly within the window and the screen
  accessible_tree.py choice TITLE LABEL ITEM
                                      in the window whose title matches TITLE, the drop-down list
                                      labelled by LABEL is named by the item chosen, ITEM
  accessible_tree.py text TITLE NAME  prints the text of the control named NAME in the window whose
                                      title matches TITLE (its text, else its description)
  accessible_tree.py focus            prints the caption of the main window's control that has the
                                      focus
  accessible_tree.py grid             prints the grid's width and height and the width of its
                                      "Tipos de documentos" column
Exits 1 with a message on standard error when a check fails.
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

SKIPPED_ROLES = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM,
                 pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_POPUP_MENU}
GRID_TITLES = ["Número", "Nombre", "Primer Apellido", "Segundo Apellido", "Identificador",
               "Tipos de documentos", "Cant Doc"]


def fail(message):
    sys.stderr.write("FAIL: %s\n" % message)
    sys.exit(1)


def main_window(timeout=30):
    # Titled with what it holds, then the program's name: "Solicitud nueva – Ostrevia Quendar".
    return named_window(" – Ostrevia Quendar", timeout, "the main window is not on the accessibility bus",
                        suffix=True)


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


def caption(node):
    """What a screen reader says a control is: the name of the label it is labelled by, or else
    its own name."""
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets():
            return relation.getTarget(0).name
    return node.name


def unnamed(window, chosen, main=False):
    """The problems of the window's focusable controls as a screen reader meets them, and how many
    controls were looked at."""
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
        said = caption(node)
        values = current_values(node) + chosen
        if node.getRole() == pyatspi.ROLE_COMBO_BOX and (main or said != node.name):
            values.append(node.name)  # a drop-down list named by the item chosen
        if not said:
            problems.append("a %s at %s in a %s %r has no name" % (
                role, extents(node), node.parent.getRoleName(), node.parent.name))
        elif main and node.getRole() == pyatspi.ROLE_COMBO_BOX and said == node.name:
            problems.append("the %s '%s' is named by its caption, not by the item chosen" % (role, said))
        elif said in values:
            problems.append("the %s '%s' is captioned by its value" % (role, said))
    return problems, named


def check_names(chosen):
    window = main_window()
    problems, named = unnamed(window, chosen, main=True)
    if named < 20:
        problems.append("only %d focusable controls found" % named)
    table = find_role(window, pyatspi.ROLE_TABLE).queryTable()
    titles = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if titles != GRID_TITLES:
        problems.append("the grid's columns are %s" % titles)
    if problems:
        fail("; ".join(problems))
    print("%d focusable controls captioned" % named)


def all_names(window):
    found = set()

    def walk(node, depth=0):
        if node is None or depth > 30:
            return
        found.add(node.name)
        for child in node:
            walk(child, depth + 1)

    walk(window)
    return found


def walk_window(title, names):
    window = matching_window(title)
    problems, named = unnamed(window, [])
    found = all_names(window)
    missing = [name for name in names if name not in found]
    if missing:
        problems.append("no control named %s" % missing)
    if problems:
        fail("window %r: %s" % (window.name, "; ".join(problems)))
    print("%s: %d focusable controls captioned" % (window.name, named))


def check_columns(title, columns):
    window = matching_window(title)
    problems = []
    for node in controls(window):
        if node.getRole() != pyatspi.ROLE_TABLE:
            continue
        tx, ty, tw, th = extents(node)
        headers = {}
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None and child.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER:
                headers[child.name] = extents(child)
        for column in [c for c in columns if c in headers]:
            x, y, w, h = headers.pop(column)
            if w <= 0 or x < tx or x + w > tx + tw:
                problems.append("the column %r at x %d..%d lies out of the table's %d..%d" % (
                    column, x, x + w, tx, tx + tw))
            columns = [c for c in columns if c != column]
    if columns:
        problems.append("no table has the columns %s" % columns)
    if problems:
        fail("window %r: %s" % (window.name, "; ".join(problems)))
    print("%s: the columns are in view" % window.name)


# Each drop-down list of the form, in the order of the Tab chain: its caption, then two choices,
# each the keys pressed on the list and the item they choose. The first is a letter typed on the
# closed list, the second an item of the list opened with Alt+Down and closed with Enter. None is
# the item chosen before, so that each choice changes the name.
LIST_CHOICES = [
    ("Organismo", ["type:BU"], "BUFETE COLECTIVO MUNICIPAL",
     ["alt+Down", "Down", "Return"], "CENTRO DE ESTUDIOS AGROPECUARIOS"),
    ("Relación", ["type:M"], "Menor", ["alt+Down", "Down", "Return"], "Fam"),
    ("Tipo de identificador", ["type:C"], "Carné de identidad",
     ["alt+Down", "Down", "Return"], "Número de factura"),
    ("Tipo de documento", ["type:DEF"], "DEFUN:Certificación de defunción1",
     ["alt+Down", "Down", "Return"], "DIVOR:Sentencia de divorcio1"),
]


def pump(seconds):
    """Lets the events of the accessibility bus arrive for a while."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.05)


def press(keys):
    for key in keys:
        if key.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "40", key[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", key], check=True)
        pump(0.4)


def check_lists():
    window = main_window()
    told = []  # the lists whose change of name the reader hears of, with the name told if any

    def heard(event):
        # The toolkit tells the new name, or only that the name changed (the list itself in place
        # of the text), and the reader then reads it again.
        said = event.any_data if isinstance(event.any_data, str) else None
        told.append((event.source, said))

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    pump(1.0)  # the program learns that someone listens
    problems = []
    for caption_text, *choices in LIST_CHOICES:
        for _ in range(25):
            node = focused(window)
            if node is not None and node.getRole() == pyatspi.ROLE_COMBO_BOX and caption(node) == caption_text:
                break
            press(["Tab"])
        else:
            fail("Tab never reached the drop-down list '%s'" % caption_text)
        for keys, value in zip(choices[0::2], choices[1::2]):
            del told[:]
            press(keys)
            end = time.time() + 5
            while time.time() < end and (node.getState().contains(pyatspi.STATE_EXPANDED) or node.name != value):
                pump(0.2)
            where = "'%s' after %s" % (caption_text, " ".join(keys))
            if node.getState().contains(pyatspi.STATE_EXPANDED):
                problems.append("%s: the list is still open" % where)
            if node.name != value:
                problems.append("%s: named '%s', not '%s'" % (where, node.name, value))
            if not any(source == node and said in (None, value) for source, said in told):
                problems.append("%s: the reader was not told of the name '%s' (told %s)" % (
                    where, value, [(source.name, said) for source, said in told]))
            labels = [r.getTarget(0) for r in node.getRelationSet()
                      if r.getRelationType() == pyatspi.RELATION_LABELLED_BY and r.getNTargets()]
            if [(label.getRole(), label.name) for label in labels] != [(pyatspi.ROLE_LABEL, caption_text)]:
                problems.append("%s: labelled by %s" % (where, [(l.getRoleName(), l.name) for l in labels]))
            print("%s: %s" % (caption_text, node.name))
    pyatspi.Registry.deregisterEventListener(heard, "object:property-change:accessible-name")
    if problems:
        fail("; ".join(problems))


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
        print(caption(node))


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


def named_window(title, timeout=15, missing=None, suffix=False):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "ostrevia-quendar":
                continue
            for window in app:
                if window is not None and (window.name.endswith(title) if suffix else window.name == title):
                    return window
        time.sleep(0.3)
    fail(missing or "no window titled %r" % title)


def matching_window(pattern, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "ostrevia-quendar":
                continue
            for window in app:
                if window is not None and re.search(pattern, window.name):
                    return window
        time.sleep(0.3)
    fail("no window whose title matches %r" % pattern)


def print_texts(title=None):
    window = matching_window(title) if title else main_window()
    for name in sorted(n for n in all_names(window) if n):
        print(name)


def focusable_controls(window):
    for node in controls(window):
        state = node.getState()
        if node.getRole() in SKIPPED_ROLES or not state.contains(pyatspi.STATE_FOCUSABLE):
            continue
        if state.contains(pyatspi.STATE_SHOWING):
            yield node


def labels_of(node):
    return [(r.getTarget(0).getRole(), r.getTarget(0).name) for r in node.getRelationSet()
            if r.getRelationType() == pyatspi.RELATION_LABELLED_BY and r.getNTargets()]


def check_labelled(title, captions):
    window = matching_window(title)
    problems = []
    for wanted in captions:
        nodes = [node for node in focusable_controls(window)
                 if (pyatspi.ROLE_LABEL, wanted + ":") in labels_of(node)]
        if not nodes:
            problems.append("no control that takes the focus is labelled by the label %r" % (wanted + ":"))
            continue
        # A drop-down list is named by the item chosen; any other control by its caption.
        if nodes[0].getRole() != pyatspi.ROLE_COMBO_BOX and nodes[0].name != wanted:
            problems.append("the control labelled %r is named %r" % (wanted + ":", nodes[0].name))
    if problems:
        fail("window %r: %s" % (window.name, "; ".join(problems)))
    print("%s: %d controls labelled" % (window.name, len(captions)))


def check_in_view(title):
    window = matching_window(title)
    wx, wy, ww, wh = extents(window)
    screen = extents(pyatspi.Registry.getDesktop(0))
    if screen[2] <= 0 or screen[3] <= 0:
        screen = (wx, wy, ww, wh)
    sx, sy, sw, sh = screen
    problems = []
    seen = 0
    for node in focusable_controls(window):
        seen += 1
        x, y, w, h = extents(node)
        for (ax, ay, aw, ah), where in (((wx, wy, ww, wh), "the window"), ((sx, sy, sw, sh), "the screen")):
            if w <= 0 or h <= 0 or x < ax or y < ay or x + w > ax + aw or y + h > ay + ah:
                problems.append("%r at %s lies out of %s %s" % (caption(node), (x, y, w, h), where,
                                                               (ax, ay, aw, ah)))
    if not seen:
        problems.append("no control takes the focus")
    if problems:
        fail("window %r: %s" % (window.name, "; ".join(problems)))
    print("%s: %d controls in view" % (window.name, seen))


def check_choice(title, label, item):
    """The drop-down list labelled by LABEL is named by the item chosen, ITEM, within 5 seconds."""
    window = matching_window(title)
    lists = [node for node in controls(window) if node.getRole() == pyatspi.ROLE_COMBO_BOX
             and (pyatspi.ROLE_LABEL, label) in labels_of(node)]
    if not lists:
        fail("window %r: no drop-down list labelled by %r" % (window.name, label))
    end = time.time() + 5
    while lists[0].name != item and time.time() < end:
        time.sleep(0.2)
    if lists[0].name != item:
        fail("window %r: the list labelled %r is named %r, not by the item chosen %r" % (
            window.name, label, lists[0].name, item))
    print("%s %s" % (label, item))


def print_text(title, name):
    window = matching_window(title)

    def find(node, depth=0):
        if node is None or depth > 30:
            return None
        if node.name == name:
            return node
        for child in node:
            found = find(child, depth + 1)
            if found is not None:
                return found
        return None

    node = find(window)
    if node is None:
        fail("window %r has no element named %r" % (window.name, name))
    try:
        text = node.queryText().getText(0, -1)
    except NotImplementedError:
        text = ""
    print(text or node.description)


def print_focus():
    end = time.time() + 5
    while time.time() < end:
        node = focused(main_window())
        if node is not None:
            print(caption(node))
            return
        time.sleep(0.3)
    fail("no control of the main window has the focus")


def check_window(title, names):
    window = named_window(title)
    found = all_names(window)
    missing = [name for name in names if name not in found]
    if missing:
        fail("window %r has no control named %s (names: %s)" % (title, missing, sorted(n for n in found if n)))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        fail(__doc__)
    if sys.argv[1] == "names":
        check_names(sys.argv[2:])
    elif sys.argv[1] == "lists":
        check_lists()
    elif sys.argv[1] == "window":
        check_window(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "walk":
        walk_window(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "columns":
        check_columns(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "tabwalk":
        tab_walk(int(sys.argv[2]))
    elif sys.argv[1] == "texts":
        print_texts(sys.argv[2] if len(sys.argv) > 2 else None)
    elif sys.argv[1] == "labelled":
        check_labelled(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "inview":
        check_in_view(sys.argv[2])
    elif sys.argv[1] == "choice":
        check_choice(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "text":
        print_text(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "focus":
        print_focus()
    elif sys.argv[1] == "grid":
        grid_size()
    else:
        fail(__doc__)
