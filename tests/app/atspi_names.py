"""Reads the running program's accessibility tree over the AT-SPI bus, as a
screen reader does, with a form open, and checks what it would announce.

    atspi_names.py PROGRAM FORM

Run on an X display inside a D-Bus session with Qt's bridge on
(run_atspi_names.sh sets that up). Exits 0 when every check passes, 1 with
each failure listed, 77 when the accessibility bus cannot start.
"""

import os
import re
import subprocess
import sys
import time

SKIP = 77


def accessibility_bus_address():
    """The accessibility bus's address, or None when it does not start."""
    from gi.repository import Gio, GLib

    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
        return reply.unpack()[0] or None
    except GLib.Error as error:
        print(f"accessibility bus: {error.message}", file=sys.stderr)
        return None


class Node:
    """One accessible object as read from the bus, with its children."""

    def __init__(self, accessible, parent=None):
        import pyatspi

        self.parent = parent
        self.name = accessible.name or ""
        self.role = accessible.getRoleName()
        states = accessible.getState()
        self.visible = states.contains(pyatspi.STATE_VISIBLE)
        self.focusable = states.contains(pyatspi.STATE_FOCUSABLE)
        self.accessible = accessible
        self.children = []
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                self.children.append(Node(child, self))

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, role, name=None):
        return [node for node in self.walk() if node.role == role and (name is None or node.name == name)]

    def path(self):
        parts = []
        node = self
        while node is not None:
            parts.append(f"{node.role} '{node.name}'")
            node = node.parent
        return " < ".join(parts)


def application():
    """The program's application object on the bus, or None."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(index)
        if candidate is not None and candidate.name == "Velmora":
            return candidate
    return None


def tree_with(field):
    """The program's tree once it holds the field named `field`, or None."""

    def read():
        from gi.repository import GLib

        try:
            found = application()
            tree = Node(found) if found is not None else None
        except GLib.Error:
            return None  # an object went away while it was read: read again
        return tree if tree is not None and tree.find("text", field) else None

    return wait_for(read)


def takes_focus(accessible):
    """Whether `accessible` has the focus after a screen reader moves it there."""
    import pyatspi

    accessible.queryComponent().grabFocus()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            return True
        time.sleep(0.1)
    return False


def press(accessible):
    """Runs the object's press action, as a screen reader's Enter does."""
    actions = accessible.queryAction()
    names = [actions.getName(index).lower() for index in range(actions.nActions)]
    if "press" not in names:
        return False
    return actions.doAction(names.index("press"))


def wait_for(condition, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    return None


# What a user works with must say what it is.
NAMED_ROLES = {"text", "push button", "check box", "toggle button", "radio button", "menu item",
               "check menu item", "radio menu item", "page tab", "page tab list", "tool bar",
               "combo box", "image", "spin button"}
# The only words of Latin letters the program's own names use.
ALLOWED_WORDS = {"Velmora", "Word", "PDF", "lrm"}
FIELD_ROLES = {"text", "push button", "image"}


def check(tree, form, expected_menu_entries):
    failures = []
    fail = failures.append

    # No object name, nothing of Qt's own: a word of Latin letters, digits
    # and underscores that is not one of the program's texts (the form's own
    # path in window captions aside).
    for node in tree.walk():
        spoken = node.name.replace(form, "").replace(os.path.basename(form), "")
        for word in re.findall(r"[A-Za-z_][A-Za-z0-9_]+", spoken):
            if word not in ALLOWED_WORDS:
                fail(f"announced by an object name ({word}): {node.path()}")
        if not node.name and (node.role in NAMED_ROLES or (node.focusable and node.visible)):
            fail(f"no name: {node.path()}")

    # The innermost window that holds the field 姓名.
    frames = [frame for frame in tree.find("frame")
              if frame.find("text", "姓名") and not any(inner.find("text", "姓名") for inner in frame.find("frame")[1:])]
    if len(frames) != 1:
        fail(f"{len(frames)} editor windows with the field 姓名, one expected")
        return failures
    editor = frames[0]

    # The editor's fields, each named once; the education boxes' second
    # lines say so.
    fields = [node for node in editor.walk() if node.role in FIELD_ROLES]
    names = [node.name for node in fields]
    for name in sorted({name for name in names if names.count(name) > 1}):
        fail(f"{names.count(name)} fields of the editor are named '{name}'")
    for name in ("全日制教育毕业院校系及专业（第二行）", "在职教育毕业院校系及专业（第二行）", "简历", "填表人"):
        if name not in names:
            fail(f"no field named '{name}'")

    # The photo box: reachable, focusable, and taking the focus when a
    # screen reader moves there.
    photos = [node for node in editor.walk() if node.name == "照片"]
    if len(photos) != 1:
        fail(f"{len(photos)} objects named '照片' in the editor, one expected")
    else:
        photo = photos[0]
        if photo.role in ("filler", "panel", "unknown"):
            fail(f"the photo box has the role '{photo.role}', which says nothing of what it is")
        if not photo.focusable:
            fail("the photo box is not focusable")
        elif not takes_focus(photo.accessible):
            fail("the photo box does not take the focus")

    toolbars = tree.find("tool bar")
    if [bar.name for bar in toolbars] != ["工具栏"]:
        fail(f"tool bars named {[bar.name for bar in toolbars]}, one '工具栏' expected")
    for bar in toolbars:
        buttons = [node.name for node in bar.children if node.name]
        for name in sorted({name for name in buttons if buttons.count(name) > 1}):
            fail(f"{buttons.count(name)} buttons of the tool bar are named '{name}'")

    # Each menu and its entries named, no two alike in one menu.
    bars = tree.find("menu bar")
    if len(bars) != 1:
        fail(f"{len(bars)} menu bars, one expected")
        return failures
    menus = {menu.name: menu for menu in bars[0].children}
    for title in ("文件(F)", "查看(V)", "文档(D)", "数据交换(X)", "工具(T)", "窗口(W)", "帮助(H)"):
        if title not in menus:
            fail(f"no menu '{title}' (menus: {list(menus)})")
    for menu in bars[0].walk():
        if menu.role != "popup menu":
            continue
        entries = [node.name for node in menu.children if node.role != "separator"]
        for name in sorted({name for name in entries if entries.count(name) > 1}):
            fail(f"{entries.count(name)} entries named '{name}': {menu.path()}")
    for title, entry in expected_menu_entries:
        if title in menus and not [node for node in menus[title].walk() if node.name == entry]:
            fail(f"no entry '{entry}' in the menu '{title}'")
    return failures


def check_photo_press(tree):
    """Pressing the photo box, as a screen reader does, opens the dialog that
    chooses a photo."""
    photos = [node for node in tree.walk() if node.name == "照片" and node.role == "push button"]
    if len(photos) != 1 or not press(photos[0].accessible):
        return ["the photo box has no press action"]

    def dialog():
        found = application()
        return found is not None and any(
            child is not None and child.getRoleName() in ("dialog", "file chooser")
            for child in found)

    return [] if wait_for(dialog) else ["pressing the photo box opens no dialog"]


def read_both_pages(tree):
    """The tree with the back page's fields too: they are built when the page
    is first shown, so its tab is chosen, then the front page's again."""
    for tab in ("任免表背面", "任免表正面"):
        tabs = tree.find("page tab", tab)
        if len(tabs) != 1 or not press(tabs[0].accessible):
            return None
        tree = tree_with("填表人")
        if tree is None:
            return None
    return tree


def main():
    program, form = sys.argv[1], os.path.abspath(sys.argv[2])
    if accessibility_bus_address() is None:
        print("SKIPPED: the accessibility bus (at-spi2-core's at-spi-bus-launcher) did not start",
              file=sys.stderr)
        return SKIP
    process = subprocess.Popen([program, form])
    try:
        tree = tree_with("姓名")
        if tree is None:
            print("FAILED: the form's fields did not appear on the accessibility bus", file=sys.stderr)
            return 1
        tree = read_both_pages(tree)
        if tree is None:
            print("FAILED: the back page's fields did not appear after choosing its tab", file=sys.stderr)
            return 1
        expected = [("工具(T)", "检查简历(C)"), ("文件(F)", "保存(S)"), ("文件(F)", "最近打开的文件(R)"),
                    ("文档(D)", "选择照片(C)…"), ("文档(D)", "删除照片(D)")]
        failures = check(tree, form, expected)
        failures += check_photo_press(tree)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    print(f"{sum(1 for _ in tree.walk())} accessible objects read, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
