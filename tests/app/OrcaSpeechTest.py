#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the real Orca says to someone who uses folioquest by ear, from the keyboard alone: the window and its
dialogs (a mail address nothing opens, a target price, checking prices, the price history, Preferences and a
refused access code).

Runs the program under Xvfb with a window manager, on a private D-Bus session with its own accessibility
bus, against a folioquest-bookserver on a loopback port (behind a forwarder that makes each answer take a
moment, as a real service does), and Orca with speech-dispatcher's dummy voice. What Orca says is read
from its debug log ("SPEECH OUTPUT: '...'"). Keys go in with xdotool; every step waits for what it expects
to hear, with a generous bound.

Usage: OrcaSpeechTest.py PROGRAM BOOKSERVER
Exits 77 (skipped) only when Orca or Xvfb is not installed.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

SKIP = 77
SESSION_MARK = "FOLIOQUEST_ORCA_SESSION"
ACCESS_CODE = "orca-test-code"
# How long the forwarder holds each request: long enough for "Searching…" to be heard.
ANSWER_DELAY = 1.0
WAIT = 40

# Orca's debug log is written through a buffer; this start of Orca writes it line by line.
ORCA_LINE_LOG = r"""
import builtins, runpy, sys
prefs, log = sys.argv[1], sys.argv[2]
real_open = builtins.open
def line_open(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return real_open(file, mode, 1)
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_open
sys.argv = ["orca", "--replace", "-u", prefs, "--debug-file", log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP)


class SlowForwarder:
    """Forwards each loopback connection to the book server after holding its request for a moment."""

    def __init__(self, target_port):
        self.target_port = target_port
        # While set, every connection is closed unanswered: the service cannot be reached.
        self.refuse = False
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    @staticmethod
    def _pump(source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        finally:
            try:
                sink.shutdown(socket.SHUT_WR)
            except OSError:
                pass

    def _serve(self, client):
        with client:
            first = client.recv(65536)
            time.sleep(ANSWER_DELAY)
            if self.refuse:
                return
            with socket.create_connection(("127.0.0.1", self.target_port)) as server:
                server.sendall(first)
                back = threading.Thread(target=self._pump, args=(server, client), daemon=True)
                back.start()
                self._pump(client, server)
                back.join(30)


class Speech:
    """What Orca has said, from its debug log. A step begins before its key goes in; what the step expects
    may come in any order after that (a focus change and an announcement race each other)."""

    def __init__(self, path):
        self.path = path
        self.step = 0

    def utterances(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        # An utterance may hold line feeds (a book's row): it runs up to the closing quote and its voice.
        return [m.group(1) for m in re.finditer(r"SPEECH OUTPUT: '(.*?)' ?(?:\{[^}\n]*\})?\n(?=\S|$)", text,
                                                re.DOTALL)]

    def begin_step(self):
        self.step = len(self.utterances())

    def this_step(self):
        return self.utterances()[self.step:]

    def expect(self, what, predicate, seconds=WAIT):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for said in self.this_step():
                if predicate(said):
                    print(f"ok: heard {what}: {said!r}")
                    return said
            time.sleep(0.1)
        raise AssertionError(f"Orca never said {what}; it said in this step: {self.this_step()}")

    def expect_text(self, text, seconds=WAIT):
        return self.expect(repr(text), lambda said: text in said, seconds)


def fetch(port, path, **query):
    query["auth_code"] = ACCESS_CODE
    with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}?{urllib.parse.urlencode(query)}", timeout=30) as r:
        return r.read().decode("utf-8")


def elements(document, name):
    return re.findall(rf"<{name}>(.*?)</{name}>", document, re.DOTALL)


def unescape(text):
    return (text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", '"').replace("&apos;", "'")
            .replace("&amp;", "&"))


def wait_for_editions_list(deadline):
    """Waits until the window shows a book's other editions, as AT-SPI sees it."""
    import pyatspi

    def shown(accessible, depth=0):
        if accessible is None or depth > 30:
            return False
        try:
            if (accessible.getRole() == pyatspi.ROLE_LIST and " other edition" in accessible.name
                    and accessible.getState().contains(pyatspi.STATE_SHOWING)):
                return True
            return any(shown(accessible.getChildAtIndex(i), depth + 1) for i in range(accessible.childCount))
        except Exception:  # an object that went away while it was read
            return False

    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name.lower() == "folioquest" and shown(app):
                return
        time.sleep(0.1)
    raise AssertionError("the book's other editions never showed")


def start(argv, env, log, **kwargs):
    return subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT, **kwargs)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, bookserver = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ("Xvfb", "orca"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/install-deps.sh)")

    # A session bus of our own: the accessibility bus, Orca and the speech server all live on it.
    if os.environ.get(SESSION_MARK) != "1":
        env = dict(os.environ, **{SESSION_MARK: "1"})
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, program, bookserver],
                   env)

    work = tempfile.mkdtemp(prefix="folioquest-orca-")
    processes = []
    logs = {}
    ok = False
    try:
        def log_file(name):
            logs[name] = os.path.join(work, f"{name}.log")
            return open(logs[name], "w")

        read_fd, write_fd = os.pipe()
        processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_fd)
        with os.fdopen(read_fd) as display_pipe:
            display = display_pipe.readline().strip()
        if not display:
            raise AssertionError("Xvfb did not start")

        config = os.path.join(work, "config")
        runtime = os.path.join(work, "runtime")
        data = os.path.join(work, "data")
        for folder in (os.path.join(config, "speech-dispatcher"), runtime, data, os.path.join(work, "orca")):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        env = dict(os.environ)
        env.update({
            "DISPLAY": f":{display}",
            "XDG_CONFIG_HOME": config,
            "XDG_RUNTIME_DIR": runtime,
            "HOME": work,
            "FOLIOQUEST_ACCESS_CODE": ACCESS_CODE,
        })
        for name in ("QT_FONT_DPI", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            env.pop(name, None)

        processes.append(start(["openbox"], env, log_file("openbox")))
        processes.append(start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, log_file("atspi")))
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

        server = subprocess.Popen(
            [bookserver, "--port", "0", "--catalogue", os.path.join(work, "catalogue.sqlite"), "--quiet"],
            env=env, stdout=subprocess.PIPE, stderr=log_file("bookserver"), text=True)
        processes.append(server)
        first_line = server.stdout.readline()
        match = re.search(r"listening on http://127\.0\.0\.1:(\d+)", first_line)
        if not match:
            raise AssertionError(f"the book server did not start: {first_line!r}")
        server_port = int(match.group(1))
        forwarder = SlowForwarder(server_port)

        # What the service has for the search, and for the third book of its first page.
        results = fetch(server_port, "/api_search_book.php", keywords="calculus", page=1)
        titles = [unescape(t) for t in elements(results, "title")]
        authors = [unescape(a) for a in elements(results, "author")]
        isbns = elements(results, "isbn")
        found = int(elements(results, "found")[0])
        pages = int(elements(results, "pages")[0])
        if len(titles) < 3 or pages < 2:
            raise AssertionError(f"the catalogue should give two pages for calculus: {found} books, {pages} pages")
        details = fetch(server_port, "/api_search.php", isbn=isbns[2])
        stores = [unescape(s) for s in elements(details, "store") or elements(details, "name")]

        orca_log = os.path.join(work, "orca.out")
        processes.append(start([sys.executable, "-c", ORCA_LINE_LOG, os.path.join(work, "orca"), orca_log], env,
                               log_file("orca")))
        speech = Speech(orca_log)
        speech.expect_text("Screen reader on.")

        # This desktop has no program for mail: its opener fails, as "xdg-open" does without one.
        opener_dir = os.path.join(work, "bin")
        os.makedirs(opener_dir)
        with open(os.path.join(opener_dir, "xdg-open"), "w") as opener:
            opener.write("#!/bin/sh\nexit 3\n")
        os.chmod(os.path.join(opener_dir, "xdg-open"), 0o755)
        # LANGUAGE: the program speaks the English listened for, whatever language the desktop speaks.
        app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb",
                       LANGUAGE="en",
                       FOLIOQUEST_SERVICE_URL=f"http://127.0.0.1:{forwarder.port}",
                       PATH=opener_dir + os.pathsep + env.get("PATH", ""))
        processes.append(start([program], app_env, log_file("folioquest"), cwd=data))

        def keys(*names):
            for name in names:
                subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=env, check=True)

        def type_text(text):
            subprocess.run(["xdotool", "type", "--delay", "40", text], env=env, check=True)

        # The window: a frame named Folioquest, said once; the keyword box has the focus.
        speech.expect_text("Folioquest frame")
        speech.expect_text("Title, author or ISBN")

        # A search: what runs, where the focus goes, what was found; the first book is read on arrival.
        speech.begin_step()
        type_text("calculus")
        speech.begin_step()
        keys("Return")
        speech.expect_text("Searching for calculus")
        speech.expect_text("Searching… progress bar")
        speech.expect_text("Search results")
        speech.expect_text(f"{found} books found, page 1 of {pages}")
        speech.expect_text(titles[0])

        # The next page and back by the page buttons, which come just before the list (<<Previous is
        # disabled on the first page, and so out of the Tab order).
        speech.begin_step()
        keys("shift+Tab")
        speech.expect_text("Next page")
        speech.begin_step()
        keys("space")
        speech.expect_text(f"{found} books found, page 2 of {pages}")
        speech.expect_text("Search results")
        speech.begin_step()
        keys("shift+Tab")
        speech.expect_text("Previous page")
        speech.begin_step()
        keys("space")
        speech.expect_text(f"{found} books found, page 1 of {pages}")
        speech.expect_text(titles[0])

        # Down twice: the third book, not the fourth.
        speech.begin_step()
        keys("Down")
        speech.expect_text(titles[1])
        speech.begin_step()
        keys("Down")
        speech.expect_text(titles[2])

        # Opening it: the book named, with its offers, and the cheapest offer read first.
        speech.begin_step()
        keys("Return")
        speech.expect_text("Loading offers… progress bar")
        speech.expect_text(f"Offers for {titles[2]}")
        book = speech.expect_text(f"{titles[2]} by {authors[2]}")
        if not re.search(r"\d+ offers?, the first \$", book):
            raise AssertionError(f"the opened book is said without its offers: {book!r}")
        if stores and stores[0] not in book:
            raise AssertionError(f"the first offer's store {stores[0]!r} is not said: {book!r}")
        print("ok: the opened book is said with its cheapest offer")

        # Its other editions, when the service knows of any: after the offers, named by what they sum up.
        editions = elements(fetch(server_port, "/api_editions.php", ISBN=isbns[2]), "edition")
        if editions:
            # They come after the offers, through the slow forwarder: Tab reaches them once they are up.
            os.environ["DISPLAY"] = env["DISPLAY"]
            wait_for_editions_list(time.monotonic() + WAIT)
            speech.begin_step()
            keys("Tab")
            heard = speech.expect_text(" other edition")
            if not re.search(rf"{len(editions)} other editions?, ", heard):
                raise AssertionError(f"the editions are not summed up: {heard!r}")
            print("ok: the book's other editions are said with their count")

        # Back: the results again, on the book that was open.
        speech.begin_step()
        keys("alt+Left")
        speech.expect_text("Search results")
        speech.expect_text(titles[2])
        if any(s.startswith(titles[0]) for s in speech.this_step()):
            raise AssertionError("Back read the first book instead of the one that was open")

        # My List: its name, the count, and the saved book read title first, then its price, then its actions.
        speech.begin_step()
        keys("ctrl+2")
        speech.expect_text("My List, 1 book")
        row = speech.expect(f"the saved book {titles[2]!r} with its lowest price",
                            lambda s: s.startswith(titles[2]) and re.search(r"\$[0-9.]+ \w+ at ", s))
        if row.index(titles[2]) > re.search(r"\$[0-9.]+ \w+ at ", row).start():
            raise AssertionError(f"the saved book's price is read before its title: {row!r}")
        speech.expect_text(f"Remove: {titles[2]}")
        said = speech.this_step()
        order = [said.index(row), said.index(f"Compare prices: {titles[2]}."), said.index(f"Remove: {titles[2]}.")]
        if order != sorted(order):
            raise AssertionError(f"the saved row is not read title, price line, actions: {said}")
        print("ok: the saved row is read title, price line, actions")

        # The help page in pieces: its first line on arrival, then a line per Down, a heading per Page Down.
        speech.begin_step()
        keys("ctrl+3")
        speech.expect_text("Help page")
        speech.expect_text("Questions? We are glad to help.")
        for key, line in (("Down", "Write to us at "), ("Page_Down", "Frequently asked questions"),
                          ("Page_Down", "How do I find a book?"), ("Down", "Click the Search Book tab")):
            speech.begin_step()
            keys(key)
            heard = speech.expect_text(line)
            if len(heard) > 300:
                raise AssertionError(f"{key} read more than a line of the help page: {heard!r}")

        said_before_dialogs = len(speech.utterances())

        # The support mail that no program opens: the box says why and where to write; the copy is said.
        speech.begin_step()
        keys("Tab")
        speech.expect_text("support@folioquest.example link")
        speech.begin_step()
        keys("Return")
        speech.expect_text("No mail program opened a message. You can write to this address from your mail:")
        speech.expect_text("Copy address push button")
        speech.begin_step()
        keys("alt+c")
        speech.expect_text("notification Address copied")

        # A target price: the box and its amount, a wrong amount said as it is typed, and the target said
        # with the saved book when the box has closed.
        speech.begin_step()
        keys("ctrl+2")
        speech.expect_text("My List, 1 book")
        speech.begin_step()
        keys("ctrl+t")
        speech.expect_text("Target price dialog Leave it empty for no target.")
        speech.expect_text(f"Tell me when \u201c{titles[2]}\u201d is below: text.")
        speech.expect_text("Amount in ")
        speech.begin_step()
        type_text("abc")
        problem = speech.expect_text("notification Write an amount in ")
        if any("dialog" in said for said in speech.this_step()):
            raise AssertionError(f"the wrong amount brought the whole dialog again: {speech.this_step()}")
        speech.begin_step()
        keys("ctrl+a")
        type_text("1000")
        keys("Return")
        speech.expect(f"the saved book {titles[2]!r} with its target",
                      lambda s: s.startswith(titles[2]) and "target $1000.00" in s)
        if sum(problem in said for said in speech.utterances()) != 1:
            raise AssertionError(f"the wrong amount was said more than once: {problem!r}")

        # Checking prices from the menu: said as it starts and as it ends; the focus stays on the book.
        speech.begin_step()
        keys("shift+F10")
        speech.expect_text("Copy address")
        speech.begin_step()
        keys("c")
        speech.expect_text("notification Checking prices")
        speech.expect_text("notification Checked 1 of 1 book.")
        if any(said.startswith("Checking prices dialog") or said.startswith("Cancel push button")
               for said in speech.this_step()):
            raise AssertionError(f"the progress dialog took the focus: {speech.this_step()}")

        # The price history: its summary on opening, a look of the table by the arrows, and back to the book.
        speech.begin_step()
        keys("ctrl+h")
        speech.expect_text(f"Price history dialog {titles[2]} Lowest ever: $")
        speech.expect_text(f"Price history of {titles[2]}")
        # A row for the lowest price of each counted condition of each of the two looks.
        speech.expect("the table of the looks",
                      lambda s: re.match(r"table with [2-8] rows 4 columns", s) is not None)
        # Up walks back through the looks, each price said; the lowest ever says so.
        for press in range(7):
            speech.begin_step()
            keys("Up")
            speech.expect("a price of the table", lambda s: re.fullmatch(r"\$[0-9.,]+\.", s) is not None)
            try:
                speech.expect_text("Lowest ever", seconds=3)
                break
            except AssertionError:
                if press == 6:
                    raise
        speech.begin_step()
        keys("Escape")
        speech.expect("the saved book again", lambda s: s.startswith(titles[2]))

        # Preferences: it opens on the service's address; Test connection says what the service answered.
        speech.begin_step()
        keys("shift+F10")
        speech.expect_text("Copy address")
        speech.begin_step()
        keys("p")
        speech.expect_text("Preferences dialog")
        speech.expect_text("Service address: text.")
        speech.begin_step()
        keys("alt+t")
        speech.expect_text("notification Asking the book service")
        speech.expect_text("answered and accepts the access code.")
        speech.begin_step()
        keys("alt+c")
        speech.expect_text("Access code: password text.")
        type_text("wrongcode")
        keys("alt+t")
        speech.expect_text("does not accept this access code.")
        speech.begin_step()
        keys("Return")
        speech.expect_text("My List")

        # The refused code: the box says where it is set, and takes the student to that very box.
        speech.begin_step()
        keys("ctrl+1")
        keys("ctrl+a")
        type_text("algebra")
        keys("Return")
        speech.expect_text("The book service did not accept the access code.")
        speech.expect_text("Open Preferences… push button")
        speech.begin_step()
        keys("Return")
        speech.expect_text("Preferences dialog")
        speech.expect_text("Access code: password text.")
        type_text(ACCESS_CODE)
        speech.begin_step()
        keys("Return")
        speech.expect_text("Folioquest frame")
        # Back at the search box with the words kept.
        speech.expect_text("Title, author or ISBN")

        # A search that finds nothing, and one that cannot reach the service.
        speech.begin_step()
        keys("ctrl+a")
        type_text("zzzqqxj")
        keys("Return")
        speech.expect_text("Searching for zzzqqxj")
        speech.expect_text("No results were found.")
        forwarder.refuse = True
        speech.begin_step()
        # The keyword box holds the focus before the words go to it. A key Orca's bridge did not answer in
        # time on a loaded machine is lost: it is pressed again.
        for press in range(3):
            keys("ctrl+1")
            try:
                speech.expect_text("Title, author or ISBN", seconds=10)
                break
            except AssertionError:
                if press == 2:
                    raise
        keys("ctrl+a")
        type_text("algebra")
        keys("Return")
        speech.expect_text("Can't connect to the server")
        keys("Return")

        # The frame was announced once until a dialog closed over it, and no dialog of the program was
        # announced as the program.
        said_all = speech.utterances()
        if sum(s.startswith("Folioquest frame") for s in said_all[:said_before_dialogs]) != 1 or any(
                s.startswith("Folioquest dialog") for s in said_all):
            raise AssertionError(f"the window is not announced once as a frame: {said_all}")
        print("ok: the window is announced once, as the frame Folioquest")
        print("What Orca said, in order:")
        for said in said_all:
            print("  " + " ".join(said.split()))
        ok = True
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if not ok:
            for name, path in logs.items():
                if name in ("folioquest", "bookserver"):
                    with open(path, errors="replace") as log:
                        print(f"--- {name}:\n{log.read()[-2000:]}")
            print(f"(logs kept in {work})")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
