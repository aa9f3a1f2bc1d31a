#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real folioquest on an X display whose desktop says its scale as Xft.dpi: at 96 DPI the window has
its normal layout's size, at 120 DPI its large layout's (unscaled), and at 144 and 192 DPI the normal
layout scaled by one and a half and by two.

Usage: DesktopScaleTest.py PROGRAM
Exits 77 (skipped) only when a tool the test cannot do without is missing: Xvfb, xprop or xdotool.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# Xft.dpi, and the window's size in the display's pixels.
CASES = [(96, "953x601"), (120, "1111x740"), (144, "1430x902"), (192, "1906x1202")]


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def run(args, env):
    return subprocess.run(args, env=env, capture_output=True, text=True).stdout.strip()


def window_sizes(env, pid):
    """The sizes of the program's visible windows (the splash screen first, then the main window)."""
    sizes = []
    for window in run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env).split():
        geometry = run(["xdotool", "getwindowgeometry", "--shell", window], env)
        values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
        sizes.append(f"{values.get('WIDTH')}x{values.get('HEIGHT')}")
    return sizes


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xprop", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed (scripts/install-deps.sh)")
            return SKIP

    work = tempfile.mkdtemp(prefix="folioquest-scale-")
    read_fd, write_fd = os.pipe()
    # Without -noreset the server forgets the root window's Xft.dpi whenever its last client goes, which is
    # between xprop and the program when nothing else holds the display open.
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "2560x1600x24", "-dpi", "96", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    failures = 0
    try:
        with os.fdopen(read_fd) as display_pipe:
            display = display_pipe.readline().strip()
        if not display:
            raise AssertionError("Xvfb did not start")
        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_QPA_PLATFORM", "QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                            "QT_ENABLE_HIGHDPI_SCALING", "WAYLAND_DISPLAY")}
        env.update({
            "DISPLAY": f":{display}",
            # Nothing answers here: the test needs no book service.
            "FOLIOQUEST_SERVICE_URL": "http://127.0.0.1:9",
        })
        for dpi, expected in CASES:
            subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                            f"Xft.dpi:\t{dpi}\n"], env=env, check=True)
            folder = os.path.join(work, str(dpi))
            os.makedirs(folder)
            # Each start as a first one: a size kept by the one before would be taken again.
            env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
            app = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(folder, "app.log"), "w"))
            try:
                # The main window comes after the splash screen; the sizes each window had are kept.
                seen = set()

                def shown():
                    seen.update(window_sizes(env, app.pid))
                    return expected in seen

                try:
                    wait_for(shown, 30, f"the window at {dpi} DPI")
                    print(f"ok: at Xft.dpi {dpi} the window is {expected}")
                except AssertionError:
                    print(f"FAIL: at Xft.dpi {dpi} the windows were {sorted(seen)}, none {expected}")
                    failures += 1
            finally:
                # A stop signal ends the program cleanly, its list kept.
                app.send_signal(signal.SIGTERM)
                try:
                    app.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    app.kill()
                    app.wait()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
