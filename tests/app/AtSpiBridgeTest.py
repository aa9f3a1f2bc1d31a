#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real folioquest as a screen reader sees it: over AT-SPI, on a private D-Bus session and a private X
display. Checks that the three tabs are named page tabs with the active one selected, that the search
picture is a push button named "Search" and the keyword box has a name, and that pressing the My List tab
through its AT-SPI action switches the view, to a table of the saved books and the term's total under it.

Usage: AtSpiBridgeTest.py PROGRAM
Exits 77 (skipped) only when a piece the test cannot do without is missing: Xvfb, dbus-run-session or
Python's pyatspi.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SESSION_MARK = "FOLIOQUEST_ATSPI_SESSION"


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print(f"ok: {message}")


def walk(accessible, depth=0):
    """Every object under accessible, depth first."""
    if accessible is None or depth > 40:
        return
    yield accessible
    for i in range(accessible.childCount):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:  # an object that went away while the tree was read
            continue
        yield from walk(child, depth + 1)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    if not os.access(program, os.X_OK):
        print(f"no program at {program}")
        return 1
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/install-deps.sh)")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("Python's pyatspi is not installed (python3-pyatspi)")

    # A session bus of our own, so the accessibility bus it starts is ours too.
    if os.environ.get(SESSION_MARK) != "1":
        env = dict(os.environ, **{SESSION_MARK: "1"})
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, program], env)

    import pyatspi

    work = tempfile.mkdtemp(prefix="folioquest-atspi-")
    processes = []
    try:
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as display_pipe:
            display = display_pipe.readline().strip()
        if not display:
            raise AssertionError("Xvfb did not start")

        env = dict(os.environ)
        env.update({
            "DISPLAY": f":{display}",
            "QT_QPA_PLATFORM": "xcb",
            # Qt's bridge talks to the accessibility bus whether or not a screen reader said it runs.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            # The English names looked for, whatever language the desktop speaks.
            "LANGUAGE": "en",
            # Nothing answers here: the test needs no book service.
            "FOLIOQUEST_SERVICE_URL": "http://127.0.0.1:9",
        })
        env.pop("QT_FONT_DPI", None)
        os.environ["DISPLAY"] = env["DISPLAY"]
        # One saved book, in the saved list's file format (a count, then each string after its length).
        book = b"Calculus Made Easy\nBy: Silvanus Thompson\nPublish Date: 1910\nISBN: 9780312185480\n"
        with open(os.path.join(work, "MyList.arc"), "wb") as saved:
            saved.write(bytes([1, 0, len(book)]) + book)
        app = subprocess.Popen([program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(work, "app.log"), "w"))
        processes.append(app)

        desktop = pyatspi.Registry.getDesktop(0)

        def find_app():
            for i in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(i)
                if candidate is not None and candidate.name.lower() == "folioquest":
                    return candidate
            return None

        def tabs():
            found = find_app()
            if found is None:
                return None
            # The splash screen comes first: the tabs count once the main window shows them.
            result = [a for a in walk(found) if a.getRole() == pyatspi.ROLE_PAGE_TAB
                      and a.getState().contains(pyatspi.STATE_SHOWING)]
            return result if len(result) == 3 else None

        try:
            page_tabs = wait_for(tabs, 30, "the main window's three page tabs over AT-SPI")
        except AssertionError:
            # What the bus shows instead, and what the program said.
            for i in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(i)
                print("application:", candidate.name if candidate is not None else None)
                for a in walk(candidate):
                    print("  ", a.getRoleName(), repr(a.name))
            with open(os.path.join(work, "app.log")) as log:
                print(log.read()[-2000:])
            raise
        check([t.name for t in page_tabs] == ["Search Book", "My List", "Get Help"],
              "the tabs are page tabs named Search Book, My List, Get Help")

        def selected(tab):
            return tab.getState().contains(pyatspi.STATE_SELECTED)


        check(selected(page_tabs[0]) and not selected(page_tabs[1]) and not selected(page_tabs[2]),
              "the Search Book tab is the selected one")

        tree = list(walk(find_app()))
        buttons = [a for a in tree if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Search"]
        check(len(buttons) == 1, "the search picture is a push button named Search")
        check(buttons[0].queryAction().nActions >= 1, "the Search button has an action")
        entries = [a for a in tree if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                   and a.getState().contains(pyatspi.STATE_EDITABLE)]
        check(any(e.name for e in entries), "the keyword box has a name")

        my_list = page_tabs[1]
        action = my_list.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check(any(n.lower() in ("press", "click") for n in names), f"the My List tab has a press action {names}")
        press = next(i for i, n in enumerate(names) if n.lower() in ("press", "click"))
        action.doAction(press)
        wait_for(lambda: selected(my_list), 10, "the My List tab to become selected")
        check(not selected(page_tabs[0]), "after its press action the My List tab is the selected one")

        def saved_list_table():
            return [a for a in walk(find_app()) if a.getRole() == pyatspi.ROLE_TABLE
                    and a.getState().contains(pyatspi.STATE_SHOWING)]

        table = wait_for(saved_list_table, 10, "the saved list shown as a table")[0]
        cells = table.queryTable()
        check(cells.nRows == 1, f"the saved list's table has the saved book's row ({cells.nRows})")
        check(cells.getAccessibleAt(0, 0).name.startswith("Calculus Made Easy\nBy: Silvanus Thompson"),
              "its first cell reads the book")
        check(cells.getAccessibleAt(0, 1).name == "Compare prices: Calculus Made Easy",
              "its picture cells are named by what they do and the row's title")
        check(cells.getAccessibleAt(0, 2).name == "Remove: Calculus Made Easy", "and the Remove cell too")
        remove = cells.getAccessibleAt(0, 2).queryAction()
        check(any(remove.getName(i).lower() == "press" for i in range(remove.nActions)),
              "the Remove cell has a press action")

        def term_total():
            return [a for a in walk(find_app()) if a.getRole() == pyatspi.ROLE_LABEL
                    and a.getState().contains(pyatspi.STATE_SHOWING) and a.name.startswith("1 book;")]

        total = wait_for(term_total, 10, "the term's total under the list")[0]
        check(total.name == "1 book; never opened, so its price is not known",
              f"the term's total is read as it shows ({total.name})")

        help_tab = page_tabs[2]
        help_action = help_tab.queryAction()
        help_action.doAction(next(i for i in range(help_action.nActions)
                                  if help_action.getName(i).lower() in ("press", "click")))
        wait_for(lambda: selected(help_tab), 10, "the Get Help tab to become selected")

        def help_link():
            return [a for a in walk(find_app()) if a.getRole() == pyatspi.ROLE_LINK
                    and a.getState().contains(pyatspi.STATE_SHOWING)]

        link = wait_for(help_link, 10, "the help page's mail link")[0]
        check("@" in link.name, f"the help page's link is named by its address ({link.name})")
        pages = [a for a in walk(find_app()) if a.getRole() == pyatspi.ROLE_DOCUMENT_FRAME and a.name == "Help page"]
        check(len(pages) == 1, "the help page is a document")
        words = pages[0].queryText()
        check("Frequently asked questions" in words.getText(0, -1), "the help page's words are its text")
        line = words.getTextAtOffset(words.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
        check(line[0] == "Questions? We are glad to help.\n", f"its caret starts on its first line ({line[0]!r})")
        check(link.parent == pages[0], "the mail link is inside the help page")
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
