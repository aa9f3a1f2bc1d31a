#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real folioquest started in each of its languages on a private X display: the desktop's language
(LANG, LANGUAGE) or the one chosen in Preferences decides what the booklist dialog, opened from the
window's menu (a right click on the tab band, then its underlined letter), is called.

Usage: LanguageStartTest.py PROGRAM [FOLDER FOR SCREENSHOTS]
Exits 77 (skipped) only when Xvfb or xdotool is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

# Environment, stored choice ("" for none), the booklist dialog's title.
CASES = [
    ({"LANG": "en_US.UTF-8"}, "", "Add a booklist"),
    ({"LANG": "de_DE.UTF-8"}, "", "B\u00fccherliste hinzuf\u00fcgen"),
    ({"LANG": "fr_CA.UTF-8"}, "", "Ajouter une liste de livres"),
    ({"LANG": "en_US.UTF-8", "LANGUAGE": "ja:es_MX:de"}, "", "A\u00f1adir una lista de libros"),
    ({"LANG": "C"}, "", "Add a booklist"),
    # The choice in Preferences wins over the desktop.
    ({"LANG": "de_AT.UTF-8"}, "fr", "Ajouter une liste de livres"),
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


def run_case(program, display, work, environment, chosen, expected, shots):
    home = tempfile.mkdtemp(dir=work)
    env = {k: v for k, v in os.environ.items()
           if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "QT_QPA_PLATFORM")}
    env.update(environment)
    env.update({"DISPLAY": display, "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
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
                wait_for(lambda: windows() - before, 2, "the menu")
                xdotool("key", "b")
                return wait_for(lambda: window_named(app.pid, expected), 3, f"a dialog called {expected!r}")
            except AssertionError:
                xdotool("key", "Escape")
                return None
        try:
            wait_for(dialog_opens, 60, f"a dialog called {expected!r}")
        except AssertionError:
            if shots:
                subprocess.run(["import", "-window", "root", os.path.join(shots, "failed.png")])
            raise
        print(f"ok: {environment} chosen {chosen!r}: {expected}")
        if shots:
            name = environment.get("LANGUAGE", environment["LANG"]).split(".")[0].replace(":", "-")
            subprocess.run(["import", "-window", "root", os.path.join(shots, f"{name}-{chosen or 'system'}.png")])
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
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is missing")
            return SKIP
    program = os.path.abspath(sys.argv[1])
    shots = sys.argv[2] if len(sys.argv) == 3 else None
    with tempfile.TemporaryDirectory() as work:
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-dpi", "96",
                                 "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        try:
            display = ":" + os.read(read, 64).decode().strip()
            os.close(read)
            os.environ["DISPLAY"] = display  # for xdotool
            for environment, chosen, expected in CASES:
                run_case(program, display, work, environment, chosen, expected, shots)
        finally:
            xvfb.terminate()
            xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
