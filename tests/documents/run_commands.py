"""Runs the documents' commands that run natively, exactly as printed.

    run_commands.py SOURCE BUILD

Each command (commands.py list native) runs in sh, in a folder of its own
that holds a saved report of a run that worked (report.txt), a folder of
saved reports (reports/) and the simulated driver as ./libusbdrdaq.so,
with BUILD's Kelvask and kelvask-verdict on PATH and the simulated unit
where the dynamic loader looks first (LD_LIBRARY_PATH), as after an
install. Each must end with status 0. A test that prints "Kelvask: success"
must print it for that report and nothing for a report of a failed open.

A manual page's command is taken as `man -l` shows it at 80 columns in a
UTF-8 locale, so that what a reader copies from the page is what runs; the
page must show it unchanged, each line within the 80 columns.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import commands  # noqa: E402

SOURCE, BUILD = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
UNIT = os.path.join(BUILD, "simulated_unit", "full")
failures = []


def environment():
    variables = dict(os.environ)
    variables["PATH"] = os.pathsep.join([BUILD, os.path.join(BUILD, "verdict"), variables["PATH"]])
    variables["LD_LIBRARY_PATH"] = UNIT
    variables["LC_ALL"] = "C.UTF-8"
    return variables


def report(open_status):
    variables = environment()
    variables["DRDAQ_SIM_OPEN_STATUS"] = open_status
    return subprocess.run([os.path.join(BUILD, "Kelvask")], env=variables, capture_output=True, check=True).stdout


def rendered_page(document):
    variables = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    shown = subprocess.run(["man", "-l", os.path.join(SOURCE, document)], env=variables, capture_output=True,
                           check=True).stdout.decode("utf-8")
    return [re.sub(r".\x08", "", line) for line in shown.split("\n")]


def as_shown(command):
    """The command as its document shows it to a reader."""
    if not command.document.endswith(".1"):
        return command.text
    shown = rendered_page(command.document)
    wanted = command.text.split("\n")
    for at in range(len(shown) - len(wanted) + 1):
        if shown[at].strip() == wanted[0].strip():
            indent = len(shown[at]) - len(shown[at].lstrip())
            lines = [line[indent:] for line in shown[at:at + len(wanted)]]
            if lines == wanted:
                too_wide = [line for line in shown[at:at + len(wanted)] if len(line) > 80]
                if too_wide:
                    failures.append("%s: wider than 80 columns as man shows it: %r" % (command.where(), too_wide))
                return "\n".join(lines)
    failures.append("%s: man -l does not show %r as written; it shows:\n%s" % (
        command.where(), command.text, "\n".join(line for line in shown if line.strip())))
    return None


def run(text, saved_report):
    folder = tempfile.mkdtemp(prefix="kelvask-document-commands-")
    try:
        with open(os.path.join(folder, "report.txt"), "wb") as file:
            file.write(saved_report)
        os.mkdir(os.path.join(folder, "reports"))
        with open(os.path.join(folder, "reports", "pc1.txt"), "wb") as file:
            file.write(saved_report)
        shutil.copy(os.path.join(UNIT, "libusbdrdaq.so"), folder)
        return subprocess.run(["sh", "-c", text], cwd=folder, env=environment(), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
    finally:
        shutil.rmtree(folder)


worked, no_unit = report("0"), report("3")
ran = 0
for command in commands.run_by("native", SOURCE):
    text = as_shown(command)
    if text is None:
        continue
    ran += 1
    done = run(text, worked)
    said = done.stdout.decode("utf-8", "replace")
    print("%s: %s\n  status %d%s" % (command.where(), text.replace("\n", "\n  "), done.returncode,
                                    (", printed " + said.strip().split("\n")[-1][:70]) if said.strip() else ""))
    if done.returncode != 0:
        failures.append("%s: %r ended with status %d: %s" % (command.where(), text, done.returncode,
                                                          done.stderr.decode("utf-8", "replace")))
    if "echo Kelvask: success" in text:
        if said != "Kelvask: success\n":
            failures.append("%s: %r printed %r for a report of a run that worked" % (command.where(), text, said))
        failed = run(text, no_unit).stdout
        if failed:
            failures.append("%s: %r printed %r for a report of a failed open" % (command.where(), text, failed))

for failure in failures:
    print("FAILED: " + failure, file=sys.stderr)
print("run_commands: %d commands of the documents run as printed, %d failed" % (ran, len(failures)))
sys.exit(1 if failures or ran == 0 else 0)
