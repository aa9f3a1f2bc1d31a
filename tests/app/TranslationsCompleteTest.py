#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Folioquest team
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every translation complete and current: no message unfinished, vanished or obsolete; each with the
placeholders and the one mnemonic of its source, and every plural form; and lupdate, run over the sources
into a copy, finds exactly the messages the translation holds (none new, none gone).

Usage: TranslationsCompleteTest.py LUPDATE SOURCE_ROOT 'DIR;DIR…' 'OPTION;OPTION…' TS_FILE…
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:\d+|n)")


def messages(path):
    """(context, source, comment, numerus) of each message, with its translation element."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            key = (name, message.findtext("source"), message.findtext("comment"), message.get("numerus") == "yes")
            found[key] = message.find("translation")
    return found


def mnemonics(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def faults_of(path):
    faults = []
    for (context, source, _, numerus), translation in messages(path).items():
        where = f"{path.name}: {context}: {source!r}"
        kind = translation.get("type")
        if kind in ("unfinished", "vanished", "obsolete"):
            faults.append(f"{where} is {kind}")
            continue
        forms = [f.text or "" for f in translation.iter("numerusform")] if numerus else [translation.text or ""]
        if numerus and len(forms) < 2:
            faults.append(f"{where} has {len(forms)} plural form(s)")
        for form in forms:
            if not form.strip():
                faults.append(f"{where} has an empty translation")
            elif sorted(set(PLACEHOLDER.findall(form))) != sorted(set(PLACEHOLDER.findall(source))):
                faults.append(f"{where}: {form!r} does not keep the placeholders")
            elif mnemonics(form) != mnemonics(source):
                faults.append(f"{where}: {form!r} does not keep the one mnemonic")
    return faults


def main():
    lupdate, root, dirs, options = sys.argv[1], Path(sys.argv[2]), sys.argv[3].split(";"), sys.argv[4].split(";")
    ts_files = [Path(p) for p in sys.argv[5:]]
    faults = []
    with tempfile.TemporaryDirectory() as work:
        for ts in ts_files:
            faults += faults_of(ts)
            copy = Path(work) / ts.name
            shutil.copyfile(ts, copy)
            run = subprocess.run([lupdate, "-I", str(root), *options, *dirs, "-ts", str(copy)], cwd=root,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f"lupdate failed on {ts.name}: {run.stderr.strip()}")
                continue
            if "Qualifying with unknown" in run.stderr:
                faults.append(f"lupdate could not place a tr() in its class: {run.stderr.strip()}")
            held, current = set(messages(ts)), set(messages(copy))
            for key in sorted(current - held, key=str):
                faults.append(f"{ts.name}: not in the translation yet (run the target update_translations): {key}")
            for key in sorted(held - current, key=str):
                faults.append(f"{ts.name}: no longer in the sources: {key}")
            print(f"{ts.name}: {len(held)} messages")
    for fault in faults:
        print(f"FAIL: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
