#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""The results' prices and a book's other editions as a screen reader finds them: the real folioquest over
AT-SPI, on a private D-Bus session and X display, against a folioquest-bookserver on a loopback port over a
catalogue of one work in three editions built from a CSV list, with a store's offers imported from a feed.
Checks that each result row reads its book with its price line as its description, and that opening a book
through its Compare prices action puts up a list of its other editions named by what it sums up, each
edition named by its year, relation and price.

Usage: EditionsAtSpiTest.py PROGRAM BOOKSERVER
Exits 77 (skipped) only when Xvfb, dbus-run-session or Python's pyatspi is missing.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
SESSION_MARK = "FOLIOQUEST_ATSPI_EDITIONS_SESSION"

# One work in three editions (ISBN, year, edition) and each one's offers at one store.
BOOKS = [("9780000010018", "2016", "11"), ("9780000010025", "2013", "10"), ("9780000010032", "2020", "12")]
OFFERS = [("9780000010018", "New", "$150.00"), ("9780000010018", "Used", "$80.00"),
          ("9780000010025", "Used", "$24.00"), ("9780000010032", "Rental", "$30.00")]


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = condition()
        except Exception:  # an object that went away while it was read
            value = None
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
        except Exception:
            continue
        yield from walk(child, depth + 1)


def run(argv, **kwargs):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed: {done.stdout}")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, bookserver = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/install-deps.sh)")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        skip("Python's pyatspi is not installed (python3-pyatspi)")
    if os.environ.get(SESSION_MARK) != "1":
        env = dict(os.environ, **{SESSION_MARK: "1"})
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, program, bookserver],
                   env)

    import pyatspi

    work = tempfile.mkdtemp(prefix="folioquest-atspi-editions-")
    processes = []
    try:
        catalogue = os.path.join(work, "catalogue.sqlite")
        with open(os.path.join(work, "books.csv"), "w") as books:
            books.write("title,author,published,isbn,work,edition\n")
            for isbn, year, edition in BOOKS:
                books.write(f"Campus Biology,Lisa Urry,{year},{isbn},campus-biology,{edition}\n")
        with open(os.path.join(work, "offers.tsv"), "w") as feed:
            feed.write("isbn\tnote\tprice\tlink\n")
            for isbn, note, price in OFFERS:
                feed.write(f"{isbn}\t{note}\t{price}\thttps://north.example/{isbn}\n")
        server_env = dict(os.environ)
        server_env.pop("FOLIOQUEST_ACCESS_CODE", None)
        run([bookserver, "build-catalogue", "--catalogue", catalogue, "--from", os.path.join(work, "books.csv")],
            env=server_env)
        run([bookserver, "import-offers", "--catalogue", catalogue, "--store", "North Books",
             os.path.join(work, "offers.tsv")], env=server_env)
        server = subprocess.Popen([bookserver, "--port", "0", "--catalogue", catalogue, "--quiet"], env=server_env,
                                  stdout=subprocess.PIPE, stderr=open(os.path.join(work, "server.log"), "w"),
                                  text=True)
        processes.append(server)
        first_line = server.stdout.readline()
        if not first_line.startswith("listening on http://"):
            raise AssertionError(f"the book server did not start: {first_line!r}")
        service = first_line.split()[-1]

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
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "FOLIOQUEST_SERVICE_URL": service,
        })
        env.pop("QT_FONT_DPI", None)
        env.pop("FOLIOQUEST_ACCESS_CODE", None)
        os.environ["DISPLAY"] = env["DISPLAY"]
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

        def shown(role, name=None):
            found = find_app()
            return [a for a in walk(found) if a.getRole() == role and a.getState().contains(pyatspi.STATE_SHOWING)
                    and (name is None or name(a.name))]

        search = wait_for(lambda: shown(pyatspi.ROLE_PUSH_BUTTON, lambda n: n == "Search"), 30,
                          "the Search button over AT-SPI")[0]
        entry = [a for a in walk(find_app()) if a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                 and a.getState().contains(pyatspi.STATE_EDITABLE)][0]
        entry.queryEditableText().setTextContents("Campus Biology")
        search.queryAction().doAction(0)

        def results():
            tables = shown(pyatspi.ROLE_TABLE, lambda n: n == "Search results")
            if not tables or tables[0].queryTable().nRows != 3:
                return None
            cells = tables[0].queryTable()
            # The price lines come after the rows: every row's at once.
            described = [cells.getAccessibleAt(row, 0).description for row in range(3)]
            return (cells, described) if any(described) else None

        cells, described = wait_for(results, 30, "the results with their price lines")
        rows = {cells.getAccessibleAt(row, 0).name.split("ISBN: ")[-1]: row for row in range(3)}
        by_isbn = {isbn: described[row] for isbn, row in rows.items()}
        check(by_isbn.get("9780000010025") == "from $24.00 used at North Books",
              f"a result's price line is its description ({by_isbn})")
        check(by_isbn.get("9780000010032") == "No new or used offer now",
              "a book with only an uncounted offer says so")
        check(cells.getAccessibleAt(0, 0).name.startswith("Campus Biology\nBy: Lisa Urry"),
              "the row itself reads the book, as before")

        compare = cells.getAccessibleAt(rows["9780000010018"], 1)
        actions = compare.queryAction()
        actions.doAction(next(i for i in range(actions.nActions) if actions.getName(i).lower() == "press"))

        pattern = re.compile(r"^2 other editions, the cheapest \$24\.00 used, older edition 2013$")
        editions = wait_for(lambda: shown(pyatspi.ROLE_LIST, lambda n: bool(pattern.match(n))), 30,
                            "the list of the book's other editions")[0]
        names = [editions.getChildAtIndex(i).name for i in range(editions.childCount)]
        check(names == ["2020 \u00b7 newer edition \u00b7 no price \u00b7 Campus Biology",
                        "2013 \u00b7 older edition \u00b7 $24.00 used \u00b7 Campus Biology"],
              f"each edition is named by its year, relation, price and title ({names})")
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
