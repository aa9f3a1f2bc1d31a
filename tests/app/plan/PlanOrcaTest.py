#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the real Orca says of the purchase plan to someone who uses folioquest by ear: My List's total
line with the plan once it is made, "The plan…" (Ctrl+P) with its first store, a book of it, and the list
again after Escape.

Runs as OrcaSpeechTest.py does (Xvfb with a window manager, a private D-Bus session and accessibility bus,
Orca with speech-dispatcher's dummy voice, keys through xdotool), against a folioquest-bookserver over
its shipped catalogue, whose stores all have shipping terms. Five saved books are checked first with
`folioquest --refresh-list`, so My List has prices when the window opens.

Usage: PlanOrcaTest.py PROGRAM BOOKSERVER
Exits 77 (skipped) only when Orca or Xvfb is not installed.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import OrcaSpeechTest as orca  # noqa: E402

SESSION_MARK = "FOLIOQUEST_PLAN_ORCA_SESSION"
# Books of the shipped catalogue with offers at several stores.
ISBNS = ["9781938168000", "9781718500440", "9781491939369", "9780321897398", "9780321794772"]


def saved_list(rows):
    """The saved list's file: a 16-bit count, then each row after its one-byte length."""
    data = struct.pack("<H", len(rows))
    for row in rows:
        encoded = row.encode("utf-8")
        data += bytes([len(encoded)]) + encoded
    return data


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, bookserver = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ("Xvfb", "orca", "xdotool", "openbox"):
        if shutil.which(tool) is None:
            orca.skip(f"{tool} is not installed (scripts/install-deps.sh)")
    if os.environ.get(SESSION_MARK) != "1":
        env = dict(os.environ, **{SESSION_MARK: "1"})
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, __file__, program, bookserver],
                   env)

    work = tempfile.mkdtemp(prefix="folioquest-plan-orca-")
    processes = []
    ok = False
    try:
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
        env.update({"DISPLAY": f":{display}", "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": runtime, "HOME": work,
                    "FOLIOQUEST_ACCESS_CODE": orca.ACCESS_CODE})
        for name in ("QT_FONT_DPI", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            env.pop(name, None)
        log = lambda name: open(os.path.join(work, f"{name}.log"), "w")  # noqa: E731
        processes.append(orca.start(["openbox"], env, log("openbox")))
        processes.append(orca.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, log("atspi")))
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

        server = subprocess.Popen(
            [bookserver, "--port", "0", "--catalogue", os.path.join(work, "catalogue.sqlite"), "--quiet"],
            env=env, stdout=subprocess.PIPE, stderr=log("bookserver"), text=True)
        processes.append(server)
        match = re.search(r"listening on (http://127\.0\.0\.1:\d+)", server.stdout.readline())
        if not match:
            raise AssertionError("the book server did not start")
        app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb",
                       FOLIOQUEST_SERVICE_URL=match.group(1))

        # The saved books, each looked at once by a check of the list.
        rows = []
        for isbn in ISBNS:
            found = orca.fetch(int(match.group(1).rsplit(":", 1)[1]), "/api_search_book.php", keywords=isbn, page=1)
            title = orca.unescape(orca.elements(found, "title")[0])
            author = orca.unescape(orca.elements(found, "author")[0])
            rows.append(f"{title}\nBy: {author}\nPublish Date: 2000\nISBN: {isbn}\n")
        with open(os.path.join(data, "MyList.arc"), "wb") as saved:
            saved.write(saved_list(rows))
        checked = subprocess.run([program, "--refresh-list"], cwd=data, env=dict(app_env, QT_QPA_PLATFORM="offscreen"),
                                 capture_output=True, text=True, timeout=120)
        if checked.returncode != 0:
            raise AssertionError(f"the check of the list failed: {checked.stdout} {checked.stderr}")

        orca_log = os.path.join(work, "orca.out")
        processes.append(orca.start([sys.executable, "-c", orca.ORCA_LINE_LOG, os.path.join(work, "orca"), orca_log],
                                    env, log("orca")))
        speech = orca.Speech(orca_log)
        speech.expect_text("Screen reader on.")
        processes.append(orca.start([program], app_env, log("folioquest"), cwd=data))

        def keys(*names):
            for name in names:
                subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=env, check=True)

        speech.expect_text("Folioquest frame")
        speech.expect_text("Title, author or ISBN")

        # My List, then the plan's line once it is made: it takes the place of the count said with the list.
        speech.begin_step()
        keys("ctrl+2")
        speech.expect_text("My List")
        line = speech.expect("the plan's total line",
                             lambda s: "5 books; best plan: $" in s and "shipping included" in s)
        if not re.search(r"each at its cheapest: \$[0-9.,]+", line):
            raise AssertionError(f"the plan's line does not say each at its cheapest: {line!r}")

        # The plan: the dialog with the total and what it saves, then the tree of its stores.
        speech.begin_step()
        keys("ctrl+p")
        speech.expect("the plan's dialog with what it saves",
                      lambda s: s.startswith("The plan dialog Best plan: $") and "the plan saves $" in s)
        speech.expect_text("Stores and books of the plan tree")
        # Down to the first store's first book, read with its condition and price; Up to the store, read
        # with its books, subtotal and shipping.
        speech.begin_step()
        keys("Down")
        speech.expect("a book of the first store with its condition and price",
                      lambda s: re.search(r", (New|Used|Rental)[^,]*, \$[0-9.,]+", s) is not None)
        speech.begin_step()
        keys("Up")
        speech.expect("the first store of the plan",
                      lambda s: re.search(r": \d books?, subtotal \$[0-9.,]+, .*\$[0-9.,]+", s) is not None)
        # Tab to Buy Now, which says what it does.
        speech.begin_step()
        keys("Tab")
        speech.expect_text("Buy Now")

        # Escape: back on My List.
        speech.begin_step()
        keys("Escape")
        speech.expect("the list again", lambda s: "My List" in s or s.startswith(rows[0].split("\n")[0]))
        print("What Orca said, in order:")
        for said in speech.utterances():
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
        if ok:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"(logs kept in {work})")


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
