"""The benchmark's summary: each figure beside its reference, from what
bench/run measured in FOLDER: hyperfine's JSON exports (full.json,
failed.json, room.json), the write calls strace saw of a full run
(trace) with that run's report (report), and the simulated unit's journal
of another (journal).

    summary.py FOLDER
"""
import json
import pathlib
import re
import statistics
import sys

folder = pathlib.Path(sys.argv[1])


def medians(name):
    """Each command's median, in milliseconds, by the name bench/run gave it."""
    results = json.loads((folder / name).read_text())["results"]
    return {result["command"]: statistics.median(result["times"]) * 1000 for result in results}


full = medians("full.json")
failed = medians("failed.json")
room = medians("room.json")

# The time from the first colour the unit was given to its close, as the
# unit saw it: each journal line begins with t=<nanoseconds>, and names
# the entry point called.
times = {}
for line in (folder / "journal").read_text().splitlines():
    time, call = re.match(r"t=(\d+) ", line), re.search(r" (UsbDrDaq\w+)\b", line)
    if time and call:
        times.setdefault(call.group(1), []).append(int(time.group(1)))
sequence = (times["UsbDrDaqCloseUnit"][-1] - times["UsbDrDaqSetRGBLED"][0]) / 1e6

writes = len(re.findall(r"^\d+ +write\(1,", (folder / "trace").read_text(), re.MULTILINE))
# Every statement ends in one EndLine or FlushPartial. Three line ends are
# written inside texts (the banner's empty line and the two headings), and
# two statements end with FlushPartial ("Loading library: " and
# "Openning DrDAQ ... ").
statements = (folder / "report").read_bytes().count(b"\r") - 3 + 2


def ratio(name, reference, results):
    return f"{name} {results[name]:.3f} ms (ratio {results[name] / results[reference]:.3f})"


print("### Summary (medians)")
print(f"full run:          {full['Kelvask']:8.3f} ms   sleep 0.4: {full['sleep 0.4']:8.3f} ms   "
      f"difference {full['Kelvask'] - full['sleep 0.4']:+.3f} ms")
print(f"colour sequence:   {sequence:8.3f} ms   as the unit saw it (four pauses of 100 ms)")
print(f"no library found:  {failed['Kelvask']:8.3f} ms   true: {failed['true']:.3f} ms "
      f"(ratio {failed['Kelvask'] / failed['true']:.3f})   C floor: {failed['failed_run_floor']:.3f} ms "
      f"(ratio {failed['Kelvask'] / failed['failed_run_floor']:.3f})")
print(f"cost of hardening: full run {full['Kelvask'] - full['Kelvask unhardened']:+.3f} ms "
      f"(unhardened {full['Kelvask unhardened']:.3f} ms), no library found "
      f"{failed['Kelvask'] - failed['Kelvask unhardened']:+.3f} ms (unhardened {failed['Kelvask unhardened']:.3f} ms)")
print(f"1000 reports:      cat: {room['cat']:.3f} ms   "
      + "   ".join(ratio(f"kelvask-verdict --{kind}", "cat", room).replace("kelvask-verdict ", "")
                   for kind in ("csv", "html", "json")))
print(f"writes of a full run: {writes}   output statements: {statements}")
