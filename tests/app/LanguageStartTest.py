#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real folioquest started in each of its languages on a private X display and D-Bus session: the
desktop's language (LANG, LANGUAGE) or the one chosen in Preferences decides what the booklist dialog,
opened from the window's menu (a right click on the tab band, then its underlined letter), is called, and
what Qt's own buttons say over AT-SPI, as a screen reader hears them: the dialog's Cancel, and Yes and No
of the question before the program ends.

Usage: LanguageStartTest.py PROGRAM [FOLDER FOR SCREENSHOTS]
Exits 77 (skipped) only when Xvfb, xdotool, dbus-run-session or Python's pyatspi is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
SESSION_MARK = "FOLIOQUEST_LANGUAGE_SESSION"

ENGLISH = ("Add a booklist", ["Cancel"], ["Yes", "No"])
GERMAN = ("B\u00fccherliste hinzuf\u00fcgen", ["Abbrechen"], ["Ja", "Nein"])
FRENCH = ("Ajouter une liste de livres", ["Annuler"], ["Oui", "Non"])
SPANISH = ("A\u00f1adir una lista de libros", ["Cancelar"], ["S\u00ed", "No"])

# Environment, stored choice ("" for none), what is shown: the booklist dialog's title, Qt's buttons.
CASES = [
    ({"LANG": "en_US.UTF-8"}, "", ENGLISH),
    ({"LANG": "de_DE.UTF-8"}, "", GERMAN),
    ({"LANG": "fr_CA.UTF-8"}, "", FRENCH),
    ({"LANG": "en_US.UTF-8", "LANGUAGE": "ja:es_MX:de"}, "", SPANISH),
    ({"LANG": "C"}, "", ENGLISH),
    # The choice in Preferences wins over the desktop.
    ({"LANG": "de_AT.UTF-8"}, "fr", FRENCH),
]


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def xdotool(*args):
    run = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return run.stdout.split() if run.returncode == 0 else []


def window_named(pid, name):
    for window in xdotool("search", "--onlyvisible", "--pid", str(pid), "--name", ""):
        if subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                          text=True).stdout.rstrip("\n") == name:
            return window
    return None


def showing_buttons(pyatspi, pid):
    """The names of the program's push buttons on screen, over AT-SPI."""
    desktop = pyatspi.Registry.getDesktop(0)
    names = []
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        try:
            if candidate is None or candidate.get_process_id() != pid:
                continue
            names += [a.name for a in walk(candidate) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                      and a.getState().contains(pyatspi.STATE_SHOWING)]
        except Exception:  # an application that went away while it was read
            continue
    return names


def walk(accessible, depth=0):
    if accessible is None or depth > 40:
        return
    yield accessible
    for i in range(accessible.childCount):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def run_case(pyatspi, program, display, work, environment, chosen, shown, shots):
    expected, cancel, yes_no = shown
    home = tempfile.mkdtemp(dir=work)
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "QT_QPA_PLATFORM")}
    env.update(environment)
    env.update({"DISPLAY": display, "HOME": home, "QT_QPA_PLATFORM": "xcb",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1", "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "XDG_DATA_HOME": os.path.join(home, "data"), "FOLIOQUEST_SERVICE_URL": "http://127.0.0.1:9"})
    if chosen:
        os.makedirs(os.path.join(home, "config", "Folioquest"))
        with open(os.path.join(home, "config", "Folioquest", "Folioquest.conf"), "w") as conf:
            conf.write(f"[Interface]\nLanguage={chosen}\n")
    app = subprocess.Popen([program], cwd=home, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The window's menu, opened on the tab band, takes its mnemonic once it holds the
        # keyboard: asked again until the dialog shows.
        # The splash screen, called the same as the window, goes first: the window is looked up each time.
        def dialog_opens():
            main = window_named(app.pid, "Folioquest")
            if not main:
                return None
            windows = lambda: set(xdotool("search", "--onlyvisible", "--pid", str(app.pid), "--name", ""))
            before = windows()
            xdotool("mousemove", "--window", main, "60", "30", "click", "3")  # on the tab band
            try:
                wait_for(lambda: windows() - before, 5, "the menu")
                xdotool("key", "b")
                return wait_for(lambda: window_named(app.pid, expected), 10, f"a dialog called {expected!r}")
            except AssertionError:
                xdotool("key", "Escape")
                return None
        try:
            wait_for(dialog_opens, 120, f"a dialog called {expected!r}")
        except AssertionError:
            if shots:
                subprocess.run(["import", "-window", "root", os.path.join(shots, "failed.png")])
            raise
        wait_for(lambda: set(cancel) <= set(showing_buttons(pyatspi, app.pid)), 30, f"Qt's {cancel} over AT-SPI")
        print(f"ok: {environment} chosen {chosen!r}: {expected}, {cancel}")
        name = environment.get("LANGUAGE", environment["LANG"]).split(".")[0].replace(":", "-")
        if shots:
            subprocess.run(["import", "-window", "root", os.path.join(shots, f"{name}-{chosen or 'system'}.png")])

        # Escape closes the dialog, then asks whether to end the program.
        def question_asked():
            xdotool("key", "Escape")
            try:
                return wait_for(lambda: set(yes_no) <= set(showing_buttons(pyatspi, app.pid)), 5, "the question")
            except AssertionError:
                return None
        wait_for(question_asked, 60, f"the question with {yes_no} over AT-SPI")
        print(f"ok: the question before the end has {yes_no}")
        if shots:
            subprocess.run(["import", "-window", "root", os.path.join(shots, f"{name}-{chosen or 'system'}-end.png")])
    finally:
        app.terminate()
        try:
            app.wait(20)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    for tool in ("Xvfb", "xdotool", "dbus-run-session"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is missing")
            return SKIP
    try:
        import pyatspi
    except ImportError:
        print("SKIP: Python's pyatspi is missing (python3-pyatspi)")
        return SKIP
    # A session bus of our own, so the accessibility bus it starts is ours too.
    if os.environ.get(SESSION_MARK) != "1":
        env = dict(os.environ, **{SESSION_MARK: "1"})
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, *sys.argv[1:]], env)
    program = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None
    with tempfile.TemporaryDirectory() as work:
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-dpi", "96",
                                 "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        try:
            display = ":" + os.read(read, 64).decode().strip()
            os.close(read)
            os.environ["DISPLAY"] = display  # for xdotool
            for environment, chosen, shown in CASES:
                run_case(pyatspi, program, display, work, environment, chosen, shown, shots)
        finally:
            xvfb.terminate()
            xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
