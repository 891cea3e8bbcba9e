"""kelvask-verdict as its users meet it: Kelvask runs against the simulated
unit in every configuration that gives a distinct verdict, and each saved
report goes through the verdict program in all its formats; the JSON is read
by a JSON parser, the CSV by a CSV reader, the page by a browser.

  verdict_test.py --build DIR --version VERSION [--wine] [--cannot-run REASON] [--browser]
                  [--spreadsheet]

DIR is a build folder holding Kelvask, kelvask-verdict and the simulated
unit. With --wine they are Windows programs, started with wine (run this
through scripts/wine-prefix, which sets Wine's environment); a reason to
skip makes the test exit with 77. --browser adds the page's checks in
headless Chromium (its pictures stay in DIR)."""

import argparse
import csv
import datetime
import html
import html.parser
import io
import json
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tests", "documents"))
sys.path.insert(0, os.path.join(SOURCE, "tests"))
import commands  # noqa: E402  (the documents' commands)
import packed  # noqa: E402  (how Wine's failed starts are told)


OPTIONS = None

# name, simulated unit variant (None: no driver anywhere), unit settings,
# then the verdict and the four statuses the report must give.
OUTCOMES = [
    ("success", "full", {}, "success", 0, 0, 0, 0),
    ("no-driver", None, {}, "no-driver", None, None, None, None),
    ("not-the-driver", "no_entry_points", {}, "not-the-driver", None, None, None, None),
    ("no-unit", "full", {"OPEN_STATUS": "3"}, "no-unit", 3, None, None, None),
    ("open-status-5", "full", {"OPEN_STATUS": "5"}, "open-failed", 5, None, None, None),
    ("open-missing", "without_open", {}, "open-failed", "not found", None, None, None),
    ("led-enable-fails", "full", {"ENABLE_STATUS": "7"}, "led-failed", 0, 7, 0, 0),
    ("led-colour-fails", "full", {"COLOUR_STATUS": "4294967295"}, "led-failed", 0, 0, 4294967295, 0),
    ("led-missing", "without_led", {}, "led-failed", 0, "not found", "not found", 0),
    ("close-fails", "full", {"CLOSE_STATUS": "4"}, "close-failed", 0, 0, 0, 4),
    ("info-missing", "without_info", {}, "success", 0, 0, 0, 0),
]
STATUS_FIELDS = ("open_status", "led_enable_status", "led_colour_status", "close_status")


class Programs:
    """The build's programs, natively or under Wine."""

    def __init__(self, build, wine):
        self.build = os.path.abspath(build)
        self.wine = wine
        suffix = ".exe" if wine else ""
        self.kelvask_file = os.path.join(build, "Kelvask" + suffix)
        self.verdict_file = os.path.join(build, "verdict", "kelvask-verdict" + suffix)

    def path(self, unix_path):
        """A path as the program is given it."""
        return "Z:" + unix_path.replace("/", "\\") if self.wine else unix_path

    def unit(self, variant):
        """The build's simulated unit variant."""
        name = "USBDrDAQ.dll" if self.wine else "libusbdrdaq.so"
        return os.path.join(self.build, "simulated_unit", variant, name)

    def unit_copies(self, folder):
        """Copies every variant into folder, so that the reports name the
        units by its path and not by the checkout's (which may hold letters
        beyond ASCII: their bytes are another case's matter)."""
        for _, variant, *_ in OUTCOMES:
            if variant:
                os.makedirs(os.path.join(folder, variant), exist_ok=True)
                shutil.copy(self.unit(variant), os.path.join(folder, variant))
        self.units = folder

    def used_unit(self, variant):
        """The copy of the variant the reports are made with."""
        return os.path.join(self.units, variant, os.path.basename(self.unit(variant)))

    def command(self, program, *arguments):
        return (["wine", program] if self.wine else [program]) + list(arguments)

    def run(self, command, check=False, **options):
        """subprocess.run of a command, its output and errors captured
        unless the options send them elsewhere. A start that Wine failed
        (packed.wine_failed_to_start) is made once more, and said on
        standard error. check: any other status than 0 fails the test,
        with what was written."""
        options.setdefault("stdout", subprocess.PIPE)
        options.setdefault("stderr", subprocess.PIPE)
        run = subprocess.run(command, **options)
        if packed.wine_failed_to_start(run.returncode, run.stdout):
            sys.stderr.write("Wine could not start %s (%r): started again\n" % (command[1], run.stdout))
            run = subprocess.run(command, **options)
        if check and run.returncode != 0:
            raise AssertionError("%s ended with status %d; it wrote %r and %r"
                                 % (command, run.returncode, run.stdout, run.stderr))
        return run

    def banner_build(self):
        """What the banner names as the build: for an exe, from the machine
        its PE header gives; on Linux, this machine's processor."""
        if not self.wine:
            return "Linux " + os.uname().machine
        with open(self.kelvask_file, "rb") as file:
            header = file.read(4096)
        at = int.from_bytes(header[0x3C:0x40], "little")
        machine = int.from_bytes(header[at + 4:at + 6], "little")
        return {0x8664: "Win64 x86_64", 0x14C: "Win32 x86"}[machine]

    def kelvask(self, variant, unit_settings, folder):
        """The report of a run with the variant as the argument, or of one
        that finds no driver anywhere (run in an empty folder)."""
        environment = {k: v for k, v in os.environ.items() if not k.startswith(("DRDAQ_SIM_", "LD_LIBRARY"))}
        environment.update({"DRDAQ_SIM_" + k: v for k, v in unit_settings.items()})
        arguments = [self.path(self.used_unit(variant))] if variant else []
        run = self.run(self.command(self.kelvask_file, *arguments), cwd=folder, env=environment,
                       stdin=subprocess.DEVNULL, timeout=60, check=True)
        return run.stdout

    def verdict(self, *arguments, stdin=None, user=()):
        """user: a command that runs it as another user (setpriv)."""
        run = self.run(list(user) + self.command(self.verdict_file, *arguments), input=stdin, timeout=120)
        return run.returncode, run.stdout, run.stderr

    def verdict_to(self, stdout, *arguments, before_exec=None):
        """The status and standard error of a run whose standard output is
        the given file (or closed, by before_exec)."""
        run = self.run(self.command(self.verdict_file, *arguments), stdin=subprocess.DEVNULL, stdout=stdout,
                       timeout=120, preexec_fn=before_exec)
        return run.returncode, run.stderr


def rows_of(format_name, output):
    """The rows of any output format, each as a dict with at least source,
    verdict and reason: what a script or a person gets of each report."""
    text = output.decode("utf-8")
    if format_name == "--json":
        return json_lines(output)
    if format_name == "--csv":
        return csv_rows(output)
    if format_name == "--html":
        finder = PageFinder()
        finder.feed(text)
        return finder.rows
    rows = []
    for line in text.splitlines():
        found = re.fullmatch(r"(.*?): ([a-z-]+)(?: \((.*)\))?", line)
        if found and not line.startswith("what to do about "):
            rows.append({"source": found[1], "verdict": found[2], "reason": (found[3] or "").split("; warning")[0]})
    return rows


FORMATS = ("text", "--json", "--csv", "--html")


def format_arguments(format_name):
    """The option that asks for a format (text needs none)."""
    return [] if format_name == "text" else [format_name]


def json_lines(output):
    """Every line parsed strictly: RFC 8259, no NaN, valid UTF-8."""
    def refuse(constant):
        raise ValueError("not JSON: " + constant)
    try:
        return [json.loads(line, parse_constant=refuse) for line in output.decode("utf-8").splitlines()]
    except ValueError as error:
        raise AssertionError(f"not JSON Lines ({error}): {output[:200]!r}") from None


def csv_rows(output):
    text = output.decode("utf-8")
    assert text.startswith("\ufeff"), f"the CSV starts with a byte-order mark, for Excel: {output[:120]!r}"
    assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "CSV lines end with CR LF"
    return list(csv.DictReader(io.StringIO(text[1:], newline=""), strict=True))


# The programs, the units' copies and the report of every outcome, made
# once for all the cases (each run of Kelvask under Wine takes a while).
SHARED = {}


def setUpModule():
    programs = Programs(OPTIONS.build, OPTIONS.wine)
    scratch = tempfile.mkdtemp(prefix="kelvask-verdict-reports-")
    # Removed even when a report cannot be made (tearDownModule would not run).
    unittest.addModuleCleanup(shutil.rmtree, scratch)
    empty = os.path.join(scratch, "empty")
    os.mkdir(empty)
    programs.unit_copies(os.path.join(scratch, "units"))
    reports = {name: programs.kelvask(variant, settings, empty) for name, variant, settings, *_ in OUTCOMES}
    SHARED.update(programs=programs, reports=reports)


class VerdictCase(unittest.TestCase):
    programs = None
    reports = {}
    scratch = None

    @classmethod
    def setUpClass(cls):
        cls.programs = SHARED["programs"]
        cls.reports = SHARED["reports"]
        cls.scratch = tempfile.mkdtemp(prefix="kelvask-verdict-")
        for name, report in cls.reports.items():
            with open(os.path.join(cls.scratch, name + ".txt"), "wb") as file:
                file.write(report)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def save(self, name, data):
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def verdict_of(self, data, name="report.txt"):
        """The verdict and the JSON object of a report's bytes."""
        status, output, errors = self.programs.verdict("--json", self.programs.path(self.save(name, data)))
        self.assertEqual(errors, b"")
        lines = json_lines(output)
        self.assertEqual(len(lines), 1, "exit status %d, standard output %r" % (status, output))
        [found] = lines
        self.assertEqual(status, 0 if found["verdict"] == "success" else 1)
        return found

    def same_as_original(self, name, data):
        """The verdict of a report's bytes, which must read as the
        original report of that name does."""
        original = self.verdict_of(self.reports[name])
        found = self.verdict_of(data)
        for field in ("verdict", "library", "attempts", *STATUS_FIELDS, "unit_info_after_open"):
            self.assertEqual(found[field], original[field], field)
        return found


class EveryOutcome(VerdictCase):
    def test_each_report_in_every_format(self):
        for name, _, _, verdict, *statuses in OUTCOMES:
            with self.subTest(name):
                path = self.programs.path(os.path.join(self.scratch, name + ".txt"))
                expected_status = 0 if verdict == "success" else 1

                status, text, _ = self.programs.verdict(path)
                self.assertEqual(status, expected_status)
                self.assertTrue(text.decode().startswith(path + ": " + verdict), text)

                status, output, _ = self.programs.verdict("--json", path)
                self.assertEqual(status, expected_status)
                [found] = json_lines(output)
                self.assertEqual(found["verdict"], verdict)
                self.assertEqual(found["source"], path)
                self.assertEqual(found["kelvask_version"], OPTIONS.version)
                self.assertEqual([found[field] for field in STATUS_FIELDS], statuses)
                self.assertEqual(found["build"], self.programs.banner_build())

                status, output, _ = self.programs.verdict("--csv", path)
                self.assertEqual(status, expected_status)
                [row] = csv_rows(output)
                self.assertEqual(row["verdict"], verdict)
                self.assertEqual([row[field] for field in STATUS_FIELDS],
                                 ["" if s is None else str(s) for s in statuses])

    def test_fields_of_a_success(self):
        found = self.verdict_of(self.reports["success"])
        self.assertEqual(found["warnings"], [])
        self.assertIsNone(found["reason"])
        self.assertEqual(found["library"], found["attempts"][-1])
        self.assertEqual(found["unit_info_before_open"], {"0": "2.1.0.42"})
        self.assertEqual(found["unit_info_after_open"]["4"], "CZ123/0456")
        self.assertEqual(len(found["unit_info_after_open"]), 7)
        status, output, _ = self.programs.verdict("--csv", self.programs.path(self.save("s.txt", self.reports["success"])))
        [row] = csv_rows(output)
        self.assertEqual((row["driver_version"], row["serial_number"]), ("2.1.0.42", "CZ123/0456"))

    def test_the_pc_when_it_was_written_and_what_ran(self):
        path = self.save("LAB-PC07.txt", self.reports["close-fails"])
        os.utime(path, (1765000000, 1765000000))  # 2025-12-06 05:46:40 UTC
        status, output, _ = self.programs.verdict("--json", self.programs.path(path))
        [found] = json_lines(output)
        self.assertEqual(found["pc"], "LAB-PC07")
        written = datetime.datetime.fromisoformat(found["written"])
        self.assertRegex(found["written"], r"\A\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d\Z")
        self.assertEqual(written.timestamp(), 1765000000)
        _, output, _ = self.programs.verdict("--csv", self.programs.path(path))
        [row] = csv_rows(output)
        self.assertEqual((row["pc"], row["written"], row["kelvask_version"], row["library"]),
                         ("LAB-PC07", found["written"], found["kelvask_version"], found["library"]))
        self.assertTrue(row["library"].endswith("USBDrDAQ.dll" if self.programs.wine else "libusbdrdaq.so"))
        _, output, _ = self.programs.verdict("--json", stdin=self.reports["success"])
        [found] = json_lines(output)
        self.assertEqual((found["pc"], found["written"]), ("-", None))

    def test_missing_information_is_a_success_with_a_warning(self):
        found = self.verdict_of(self.reports["info-missing"])
        self.assertEqual(found["verdict"], "success")
        self.assertEqual(len(found["warnings"]), 1)
        self.assertIn("UsbDrDaqGetUnitInfo", found["warnings"][0])

    def test_a_unit_path_beyond_ascii(self):
        """Kelvask writes the path as it holds it: the same UTF-8 bytes on
        Linux; on Windows in the ANSI code page, which is read back to the
        same text, with a warning that says so."""
        folder = os.path.join(self.scratch, "J\u00fcrgen's unit")
        os.mkdir(folder)
        shutil.copy(self.programs.unit("full"), folder)
        unit = os.path.join(folder, os.path.basename(self.programs.unit("full")))
        environment = {k: v for k, v in os.environ.items() if not k.startswith(("DRDAQ_SIM_", "LD_LIBRARY"))}
        report = self.programs.run(self.programs.command(self.programs.kelvask_file, self.programs.path(unit)),
                                   env=environment, cwd=self.scratch, stdin=subprocess.DEVNULL, timeout=60,
                                   check=True).stdout
        found = self.verdict_of(report)
        self.assertEqual((found["verdict"], found["library"]), ("success", self.programs.path(unit)))
        self.assertEqual(found["warnings"],
                         ["not UTF-8: read as this PC's ANSI code page (1252)"] if self.programs.wine else [])

    def test_no_driver_lists_every_place_tried(self):
        found = self.verdict_of(self.reports["no-driver"])
        self.assertIsNone(found["library"])
        self.assertEqual(len(found["attempts"]), 7 if self.programs.wine else 2)


class StandardInputAndFolders(VerdictCase):
    def test_a_report_piped_in(self):
        for name, _, _, verdict, *_ in OUTCOMES:
            with self.subTest(name):
                status, output, errors = self.programs.verdict("--json", stdin=self.reports[name])
                lines = json_lines(output)
                self.assertEqual(len(lines), 1, "exit status %d, standard error %r" % (status, errors))
                [found] = lines
                self.assertEqual((found["source"], found["verdict"]), ("-", verdict))
                self.assertEqual(status, 0 if verdict == "success" else 1)

    def test_a_room_of_thirty(self):
        room = os.path.join(self.scratch, "room")
        os.mkdir(room)
        for pc in range(1, 31):
            self.save(os.path.join("room", "PC%02d.txt" % pc), self.reports["success"])
        self.save(os.path.join("room", "notes.md"), b"not a report: not a .txt file")
        status, output, _ = self.programs.verdict("--csv", self.programs.path(room))
        self.assertEqual(status, 0)
        rows = csv_rows(output)
        self.assertEqual([row["source"].replace("\\", "/").split("/")[-1] for row in rows],
                         ["PC%02d.txt" % pc for pc in range(1, 31)])
        self.save(os.path.join("room", "PC17.txt"), self.reports["no-unit"])
        status, output, _ = self.programs.verdict(self.programs.path(room))
        self.assertEqual(status, 1)
        self.assertTrue(output.decode().endswith("30 reports: 29 success, 1 no-unit\n"), output)

    def test_a_path_that_cannot_be_read_is_named_and_the_rest_given(self):
        missing = self.programs.path(os.path.join(self.scratch, "no such report.txt"))
        good = self.programs.path(self.save("good.txt", self.reports["success"]))
        status, output, errors = self.programs.verdict(missing, good)
        self.assertEqual(status, 2)
        self.assertIn(missing, errors.decode())
        self.assertEqual([(row["source"], row["verdict"]) for row in rows_of("text", output)],
                         [(missing, "unreadable"), (good, "success")])

    def test_usage_errors(self):
        for arguments in (["--xml"], ["--json", "--csv"]):
            with self.subTest(arguments):
                status, output, errors = self.programs.verdict(*arguments, stdin=self.reports["success"])
                self.assertEqual((status, output), (2, b""))
                self.assertIn(b"Usage: kelvask-verdict", errors)


class SavedByOtherTools(VerdictCase):

    def test_other_encodings_and_line_ends(self):
        for name in ("success", "no-unit", "not-the-driver"):
            text = self.reports[name].decode("utf-8")
            for encoding, data in (("UTF-16LE", b"\xff\xfe" + text.encode("utf-16-le")),
                                   ("UTF-16BE", b"\xfe\xff" + text.encode("utf-16-be")),
                                   ("UTF-8 with BOM", b"\xef\xbb\xbf" + text.encode("utf-8")),
                                   ("UTF-16LE without a mark", text.encode("utf-16-le")),
                                   ("UTF-16BE without a mark", text.encode("utf-16-be")),
                                   ("CR CR LF", text.replace("\r\n", "\r\r\n").encode("utf-8")),
                                   ("LF only", text.replace("\r\n", "\n").encode("utf-8"))):
                with self.subTest(name=name, encoding=encoding):
                    found = self.same_as_original(name, data)
                    self.assertEqual(found["warnings"], [])

    def test_cut_after_every_line_and_in_the_middle_of_every_line(self):
        if OPTIONS.wine:
            self.skipTest("the same reading on every platform; some 180 runs are quick only natively")
        for name in ("success", "no-driver", "no-unit"):
            report = self.reports[name]
            ends = [i + 1 for i, byte in enumerate(report) if byte == 0x0A]
            for end in ends[:-1]:
                middle = end - 2 - (end - 2 - (report.rfind(b"\n", 0, end - 1) + 1)) // 2
                for cut in (end, middle):
                    with self.subTest(name=name, cut=cut):
                        self.assertEqual(self.verdict_of(report[:cut])["verdict"], "incomplete")

    def test_nul_bytes(self):
        report = self.reports["success"]
        found = self.verdict_of(report + b"\0" * 4096)
        self.assertEqual(found["verdict"], "success")
        self.assertTrue(any("NUL" in warning for warning in found["warnings"]))
        self.assertEqual(self.verdict_of(report[:200] + b"\0" * 4096)["verdict"], "incomplete")
        self.assertEqual(self.verdict_of(b"\0" * 4096)["verdict"], "not-a-report")

    def test_what_is_not_a_report(self):
        for what, data in (("empty", b""), ("another program's output", b"total 0\ndrwxr-xr-x 2 root root .\n"),
                           ("binary data", bytes(range(256)) * 64),
                           ("a title alone", b"Library & Connection test\r\n")):
            with self.subTest(what):
                self.assertEqual(self.verdict_of(data)["verdict"], "not-a-report")

    def test_a_file_far_larger_than_any_report_is_not_read(self):
        path = os.path.join(self.scratch, "huge.txt")
        with open(path, "wb") as file:
            file.truncate(64 * 1024 * 1024 * 1024)  # sparse: reading it whole would take minutes
        status, output, _ = self.programs.verdict("--json", self.programs.path(path))
        [found] = json_lines(output)
        self.assertEqual((status, found["verdict"]), (1, "not-a-report"))
        self.assertIn("68719476736 bytes", found["reason"])
        status, output, _ = self.programs.verdict("--json", stdin=b"x" * (3 * 1024 * 1024))
        self.assertEqual(json_lines(output)[0]["verdict"], "not-a-report")

    def test_texts_from_the_unit_and_the_ansi_code_page(self):
        hostile = {"ITEM_3": "caf%E9 %1B[31mred%1B[0m", "ITEM_4": "=HYPERLINK(\"x\")"}
        report = self.programs.kelvask("full", hostile, self.scratch)
        found = self.verdict_of(report)
        self.assertEqual(found["unit_info_after_open"]["3"], "caf\u00e9 \x1b[31mred\x1b[0m")
        self.assertIn("not UTF-8", found["warnings"][0])
        _, text, _ = self.programs.verdict(self.programs.path(self.save("hostile.txt", report)))
        _, output, _ = self.programs.verdict("--csv", self.programs.path(self.save("hostile.txt", report)))
        [row] = csv_rows(output)
        self.assertEqual(row["serial_number"], "'=HYPERLINK(\"x\")")
        _, text, _ = self.programs.verdict(self.programs.path(self.save("esc\x1b[2J.txt", report)))
        self.assertNotIn(b"\x1b", text)



class WhatIsReadInsteadOfGuessed(VerdictCase):
    def test_a_last_line_without_its_line_end_as_copied_from_a_console(self):
        for name in ("success", "no-driver", "no-unit", "close-fails"):
            with self.subTest(name):
                report = self.reports[name]
                self.assertTrue(report.endswith(b"\r\n"))
                found = self.same_as_original(name, report[:-2])
                self.assertEqual(found["warnings"],
                                 ["the last line has no line end, as in text copied from a console window"])

    def test_what_holds_no_text_says_so(self):
        self.assertEqual(self.verdict_of(b"")["reason"], "empty")
        self.assertEqual(self.verdict_of(b"\0" * 4096)["reason"], "no text: it holds NUL bytes from its first byte on")

    def test_more_than_a_report_piped_in_names_no_size_it_does_not_know(self):
        status, output, _ = self.programs.verdict("--json", stdin=b"x" * (3 * 1024 * 1024))
        [found] = json_lines(output)
        self.assertEqual((status, found["verdict"]), (1, "not-a-report"))
        self.assertNotRegex(found["reason"], r"\d{4}")

    def test_the_last_of_several_runs_in_one_file_decides(self):
        for earlier, later, verdict in (("success", "no-unit", "no-unit"), ("no-unit", "success", "success"),
                                        ("no-driver", "close-fails", "close-failed")):
            with self.subTest(earlier=earlier, later=later):
                found = self.verdict_of(self.reports[earlier] + self.reports[later])
                self.assertEqual(found["verdict"], verdict)
                self.assertEqual(len(found["warnings"]), 1)
                self.assertIn("holds 2 runs", found["warnings"][0])
        found = self.verdict_of(self.reports["success"] * 2 + self.reports["led-enable-fails"])
        self.assertEqual((found["verdict"], found["led_enable_status"]), ("led-failed", 7))
        self.assertIn("holds 3 runs", found["warnings"][0])


class PathsThatGiveNoReport(VerdictCase):
    """A path that gives no report stands as a row of its own, with the
    system's words, in every format, beside the reports that were read."""

    def cases(self):
        """(what, path given, source of the unreadable row, reason natively, user to run as)"""
        room = tempfile.mkdtemp(dir=self.scratch)
        os.chmod(room, 0o755)
        empty = os.path.join(room, "empty")
        os.mkdir(empty)
        loop = os.path.join(room, "loop.txt")
        os.symlink(loop, loop)
        cases = [("a path that is not there", os.path.join(room, "mistyped share"), None, "No such file or directory", ()),
                 ("an empty folder", empty, None, "a folder with no *.txt report in it", ()),
                 ("a loop of links", loop, None, "Too many levels of symbolic links", ())]
        if OPTIONS.wine:
            return cases
        # Root reads every file: the permission cases run as nobody.
        user = ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups") if os.geteuid() == 0 else ()
        locked = self.save(os.path.join(os.path.basename(room), "locked.txt"), self.reports["success"])
        os.chmod(locked, 0)
        unsearchable = os.path.join(room, "unsearchable")
        os.mkdir(unsearchable)
        inside = os.path.join(unsearchable, "PC01.txt")
        with open(inside, "wb") as file:
            file.write(self.reports["success"])
        os.chmod(unsearchable, 0o644)
        return cases + [("a file without read permission", locked, None, "Permission denied", user),
                        ("a folder without search permission", unsearchable, inside, "Permission denied", user)]

    def test_each_in_every_format(self):
        good = self.save("readable.txt", self.reports["success"])
        os.chmod(self.scratch, 0o755)
        for what, path, source, reason, user in self.cases():
            source = self.programs.path(source or path)
            for format_name in FORMATS:
                with self.subTest(what=what, format=format_name):
                    arguments = format_arguments(format_name) + [self.programs.path(path), self.programs.path(good)]
                    status, output, errors = self.programs.verdict(*arguments, user=user)
                    self.assertEqual(status, 2, errors)
                    self.assertIn(source.encode(), errors)
                    rows = {row["source"]: row for row in rows_of(format_name, output)}
                    self.assertEqual(rows[self.programs.path(good)]["verdict"], "success")
                    self.assertEqual(rows[source]["verdict"], "unreadable")
                    if OPTIONS.wine:
                        self.assertNotEqual(rows[source]["reason"], "")
                    else:
                        self.assertEqual(rows[source]["reason"], reason)
                    if format_name == "--html":
                        self.assertIn(b"2 reports: 1 succeeded, 1 did not.", output)
                        self.assertIn(b'href="#unreadable">unreadable: 1</a>', output)


class OutputThatCannotBeWritten(VerdictCase):
    """A table cut by a full disk must not pass for a whole one."""

    def test_a_full_disk_and_a_closed_output_in_every_format(self):
        room = os.path.join(self.scratch, "full-room")
        os.mkdir(room)
        for pc in range(40):
            self.save(os.path.join("full-room", "PC%02d.txt" % pc), self.reports["success"])

        def close_output():
            os.close(1)

        for format_name in FORMATS:
            arguments = format_arguments(format_name) + [self.programs.path(room)]
            for where, words in (("/dev/full", "No space left on device"), ("closed", "Bad file descriptor")):
                with self.subTest(format=format_name, output=where):
                    if where == "closed":
                        status, errors = self.programs.verdict_to(None, *arguments, before_exec=close_output)
                    else:
                        with open(where, "wb") as full:
                            status, errors = self.programs.verdict_to(full, *arguments)
                    self.assertEqual(status, 2, errors)
                    self.assertRegex(errors.decode(), r"\Akelvask-verdict: standard output: \S[^\n]*\n\Z")
                    if not OPTIONS.wine:
                        self.assertIn(words, errors.decode())

    def test_a_reader_that_stops_early_ends_it_quietly(self):
        room = os.path.join(self.scratch, "early-room")
        os.mkdir(room)
        for pc in range(400):
            self.save(os.path.join("early-room", "PC%03d.txt" % pc), self.reports["success"])
        program = subprocess.Popen(self.programs.command(self.programs.verdict_file, "--json",
                                                         self.programs.path(room)),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        program.stdout.read(10)
        program.stdout.close()
        errors = program.stderr.read()
        program.wait(timeout=120)
        self.assertEqual(errors, b"")
        self.assertIn(program.returncode, (-signal.SIGPIPE, 0, 1))


class MessagesAndUsage(VerdictCase):
    def test_control_characters_never_reach_standard_error(self):
        name = "esc\x1b]0;retitled\x07\x1b[2J.txt"
        for arguments in ([self.programs.path(os.path.join(self.scratch, name))], ["--" + name]):
            with self.subTest(arguments):
                status, _, errors = self.programs.verdict(*arguments, stdin=b"")
                self.assertEqual(status, 2)
                self.assertIn("retitled".encode(), errors)
                self.assertEqual([byte for byte in errors if byte < 0x20 and byte not in b"\r\n"], [])

    def test_help_version_and_the_end_of_options(self):
        for option in ("-h", "--help"):
            with self.subTest(option):
                status, output, _ = self.programs.verdict(option, stdin=b"")
                self.assertEqual(status, 0)
                self.assertTrue(output.startswith(b"Usage: kelvask-verdict"), output)
                self.assertIn(b"-h, --help", output)
        status, output, _ = self.programs.verdict("--version", stdin=b"")
        self.assertEqual((status, output.decode()), (0, "kelvask-verdict %s\n" % OPTIONS.version))
        status, output, _ = self.programs.verdict("--", "-h", stdin=b"")
        self.assertEqual(status, 2)
        self.assertEqual([(row["source"], row["verdict"]) for row in rows_of("text", output)], [("-h", "unreadable")])

    def test_a_terminal_gets_the_usage_instead_of_a_wait(self):
        if OPTIONS.wine:
            self.skipTest("Wine gives a program started from a Linux terminal no console of Windows'")
        controller, terminal = pty.openpty()
        try:
            run = subprocess.run(self.programs.command(self.programs.verdict_file), stdin=terminal,
                                 capture_output=True, timeout=20)
        finally:
            os.close(controller)
            os.close(terminal)
        self.assertEqual((run.returncode, run.stdout), (2, b""))
        self.assertTrue(run.stderr.startswith(b"Usage: kelvask-verdict"), run.stderr)


def normalised(text):
    """A Markdown document's text as words: its line breaks and code marks
    gone."""
    return " ".join(text.replace("`", "").split())


class WhatToDo(VerdictCase):
    """Each verdict's one sentence of advice: on the page, in the text, and
    in the administrators' document word for word. The manual page leaves
    the advice to the program's output."""

    def test_every_verdict_its_advice_everywhere(self):
        room = os.path.join(self.scratch, "every-verdict")
        os.mkdir(room)
        for name in ("success", "no-driver", "not-the-driver", "no-unit", "open-status-5", "led-enable-fails",
                     "close-fails"):
            self.save(os.path.join("every-verdict", name + ".txt"), self.reports[name])
        self.save(os.path.join("every-verdict", "cut.txt"), self.reports["success"][:300])
        self.save(os.path.join("every-verdict", "notes.txt"), b"not a report\n")
        missing = self.programs.path(os.path.join(self.scratch, "mistyped share"))
        _, page, _ = self.programs.verdict("--html", self.programs.path(room), missing)
        groups = re.findall(r'<tbody id="([a-z-]+)">\n<tr class="group"><th colspan="\d+"><b>([a-z-]+): \d+</b> '
                            r'What to do: (.*?)</th>', page.decode())
        advice = {name: html.unescape(sentence) for name, heading, sentence in groups if name == heading}
        self.assertEqual(set(advice), {"success", "no-driver", "not-the-driver", "no-unit", "open-failed",
                                       "led-failed", "close-failed", "incomplete", "not-a-report", "unreadable"})
        _, text, _ = self.programs.verdict(self.programs.path(room), missing)
        told = dict(re.findall(r"^what to do about ([a-z-]+): (.*)$", text.decode(), re.MULTILINE))
        self.assertEqual(told, {name: sentence for name, sentence in advice.items() if name != "success"})
        document = os.path.join("docs", "administrators.md")
        with open(os.path.join(SOURCE, document), encoding="utf-8") as file:
            words = normalised(file.read())
        for name, sentence in advice.items():
            with self.subTest(verdict=name):
                self.assertTrue(normalised(sentence) in words, "%s does not say: %s" % (document, sentence))


class CommandPrompt(VerdictCase):
    """The administrators' recipe in cmd, as printed but for the share: a
    PC's folder holds Kelvask.exe, kelvask-verdict.exe and the driver, and a
    local folder stands for \\\\server\\share\\kelvask."""

    @classmethod
    def setUpClass(cls):
        if not OPTIONS.wine:
            raise unittest.SkipTest("cmd is Windows'")
        super().setUpClass()

    def cmd(self, line, folder, status, path=None):
        """Runs the line in cmd and checks its status, saying what it wrote
        when the status is another. path: a folder put first on cmd's PATH
        (Wine's WINEPATH), as an installer puts Kelvask's."""
        environment = dict(os.environ, WINEPATH=path) if path else None
        run = self.programs.run(self.programs.command("cmd", "/c", line), cwd=folder, env=environment, timeout=120)
        self.assertEqual(run.returncode, status,
                         "%s ended with %d; it wrote %r and %r" % (line, run.returncode, run.stdout, run.stderr))
        return run

    def test_the_recipe(self):
        pc = os.path.join(self.scratch, "pc")
        share = os.path.join(self.scratch, "share")
        os.mkdir(pc)
        os.mkdir(share)
        for program in (self.programs.kelvask_file, self.programs.verdict_file, self.programs.unit("full")):
            shutil.copy(program, pc)
        self.cmd("Kelvask.exe > " + self.programs.path(share) + "\\%COMPUTERNAME%.txt", pc, 0)
        [saved] = os.listdir(share)
        self.assertTrue(saved.endswith(".txt") and "%" not in saved, saved)

        self.cmd("kelvask-verdict --csv " + self.programs.path(share) + " > room.csv", pc, 0)
        with open(os.path.join(pc, "room.csv"), "rb") as file:
            self.assertEqual([row["verdict"] for row in csv_rows(file.read())], ["success"])

        for number in range(1, 30):
            shutil.copy(os.path.join(share, saved), os.path.join(share, "PC%02d.txt" % number))
        with open(os.path.join(share, "PC13.txt"), "wb") as file:
            file.write(self.reports["no-unit"])
        self.cmd("kelvask-verdict --csv " + self.programs.path(share) + " > room.csv", pc, 1)
        with open(os.path.join(pc, "room.csv"), "rb") as file:
            verdicts = [row["verdict"] for row in csv_rows(file.read())]
        self.assertEqual((len(verdicts), verdicts.count("no-unit")), (30, 1))

        self.cmd("kelvask-verdict --html " + self.programs.path(share) + " > room.html", pc, 1)
        with open(os.path.join(pc, "room.html"), "rb") as file:
            self.assertTrue(file.read().startswith(b"<!DOCTYPE html>"))

        run = self.cmd("Kelvask | kelvask-verdict", pc, 0)
        self.assertEqual(run.stdout, b"-: success\n")

        # The documents' cmd lines, as printed, in a folder other than
        # Kelvask's, with Kelvask's on PATH as the MSI puts it there: the
        # report is saved where a user may write.
        documented = [command.text for command in commands.run_by("wine-cmd", SOURCE)]
        self.assertIn("Kelvask | kelvask-verdict", documented)
        elsewhere = os.path.join(self.scratch, "elsewhere")
        os.mkdir(elsewhere)
        profile = self.cmd("echo %USERPROFILE%", elsewhere, 0).stdout.decode().strip()
        documents = self.programs.run(["winepath", "-u", profile + "\\Documents"], check=True).stdout.decode().strip()
        # Wine links Documents to this machine's home folder: the prefix
        # gets one of its own, so that the report stays inside it.
        if os.path.islink(documents):
            os.unlink(documents)
            os.mkdir(documents)
        for line in documented:
            # Wine's cmd cannot redirect to a quoted path ("Path not
            # found"); the documents say that the test drops the quotes.
            line = re.sub(r'> "([^"]*)"', r"> \1", line)
            self.cmd(line, elsewhere, 0, path=self.programs.path(pc))
        with open(os.path.join(documents, "report.txt"), "rb") as file:
            self.assertTrue(file.read().endswith(b"Close handle:    0\r\n"), "report.txt")
        os.remove(os.path.join(documents, "report.txt"))
        os.remove(os.path.join(pc, "USBDrDAQ.dll"))
        run = self.cmd("Kelvask | kelvask-verdict", pc, 1)
        self.assertTrue(run.stdout.startswith(b"-: no-driver"), run.stdout)


class Shell(VerdictCase):
    """The commands of the documents in sh, as printed, with both programs
    on PATH and the driver where the loader finds it."""

    @classmethod
    def setUpClass(cls):
        if OPTIONS.wine:
            raise unittest.SkipTest("sh is Linux'")
        super().setUpClass()

    def sh(self, line, unit=True):
        environment = dict(os.environ)
        environment["PATH"] = os.pathsep.join(
            [os.path.dirname(self.programs.kelvask_file), os.path.dirname(self.programs.verdict_file),
             environment["PATH"]])
        environment.pop("LD_LIBRARY_PATH", None)
        if unit:
            environment["LD_LIBRARY_PATH"] = os.path.dirname(self.programs.unit("full"))
        return subprocess.run(["sh", "-c", line], cwd=self.scratch, env=environment, capture_output=True,
                              timeout=60)

    def test_the_pipe_and_the_table(self):
        run = self.sh("Kelvask | kelvask-verdict")
        self.assertEqual((run.returncode, run.stdout), (0, b"-: success\n"))
        run = self.sh("Kelvask | kelvask-verdict", unit=False)
        self.assertEqual(run.returncode, 1)
        os.makedirs(os.path.join(self.scratch, "reports"), exist_ok=True)
        self.save(os.path.join("reports", "pc1.txt"), self.reports["success"])
        run = self.sh("kelvask-verdict --csv reports > room.csv")
        self.assertEqual(run.returncode, 0)
        with open(os.path.join(self.scratch, "room.csv"), "rb") as file:
            self.assertEqual([row["verdict"] for row in csv_rows(file.read())], ["success"])


class PageFinder(html.parser.HTMLParser):
    """What a browser built of the page: elements, handlers, text, and each
    report's row as its cells' labels and texts (the row's title is its
    source)."""

    def __init__(self):
        super().__init__()
        self.elements = []
        self.handlers = []
        self.text = []
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attributes):
        self.elements.append(tag)
        self.handlers += [name for name, _ in attributes if name.startswith("on")]
        attributes = dict(attributes)
        if tag == "tr" and "report" in attributes.get("class", "").split():
            self.rows.append({"source": attributes["title"], "kind": attributes["class"].split()[1]})
        elif tag == "td" and self.rows and "data-label" in attributes:
            self.cell = attributes["data-label"]
            self.rows[-1][self.cell] = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell:
            row = self.rows[-1]
            row[self.cell.lower()] = row[self.cell]
            if self.cell == "Verdict":
                row["verdict"] = row["Verdict"].split(" ")[-1]
            self.cell = None

    def handle_data(self, data):
        self.text.append(data)
        if self.cell:
            self.rows[-1][self.cell] += data



# Run in a copy of the page, without its policy, by the test alone: the
# boxes as Chromium laid them out, and what a reader would find wrong.
LAYOUT_SCRIPT = r"""<script>
const out = {width: innerWidth, scrollWidth: document.documentElement.scrollWidth, problems: [], colours: {}};
for (const cell of document.querySelectorAll('tr.report td, tr.group th')) {
  if (!cell.textContent) continue;
  const box = cell.getBoundingClientRect();
  const name = (cell.dataset.label || 'group') + ' of ' + (cell.closest('tr').title || cell.textContent.slice(0, 20));
  if (box.width <= 0 || box.left < -0.5 || box.right > innerWidth + 0.5) out.problems.push('not all visible: ' + name);
  if (cell.scrollWidth > cell.clientWidth + 1) out.problems.push('runs over its box: ' + name);
  const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
  for (let node; (node = walker.nextNode());) {
    if (node.parentElement.closest('.blob')) continue;
    for (const word of node.data.matchAll(/[^\s\/\\]+/g)) {
      const range = document.createRange();
      range.setStart(node, word.index);
      range.setEnd(node, word.index + word[0].length);
      const lines = new Set([...range.getClientRects()].map(rect => Math.round(rect.top)));
      if (lines.size > 1) out.problems.push('word split: ' + word[0] + ' in ' + name);
    }
  }
}
for (const row of document.querySelectorAll('tr.report')) out.colours[row.classList[1]] = getComputedStyle(row).backgroundColor;
document.body.dataset.layout = JSON.stringify(out);
</script>"""


def home_in(scratch):
    """A home of a client's own in scratch, and the env command that gives
    it the XDG folders there: beside its profile, Chromium keeps settings
    and caches in ~/.config and ~/.cache, and LibreOffice its dconf cache,
    so that without them this machine's home would not be left as it was."""
    home = tempfile.mkdtemp(dir=scratch)
    return home, ["env", "XDG_CONFIG_HOME=" + os.path.join(home, "config"),
                  "XDG_CACHE_HOME=" + os.path.join(home, "cache")]


def chromium_command(scratch):
    """Headless Chromium with a profile and a home of its own in scratch."""
    home, env = home_in(scratch)
    return env + ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--user-data-dir=" + os.path.join(home, "profile")]


class PageInABrowser(VerdictCase):
    @classmethod
    def setUpClass(cls):
        if not OPTIONS.browser:
            raise unittest.SkipTest("the page's checks run with --browser")
        super().setUpClass()

    def test_a_room_of_thirty_in_chromium(self):
        room = os.path.join(self.scratch, "page-room")
        os.mkdir(room)
        hostile = self.programs.kelvask("full", {"ITEM_0": "<script>document.title='run'</script>",
                                                 "ITEM_4": "<img src=x onerror=alert(1)>"}, self.scratch)
        names = ["PC%02d.txt" % pc for pc in range(1, 31)]
        contents = {name: self.reports["success"] for name in names}
        contents["PC04.txt"] = self.reports["no-unit"]
        contents["PC11.txt"] = self.reports["no-driver"]
        contents["PC23.txt"] = self.reports["close-fails"]
        contents["PC27.txt"] = hostile
        contents["<img src=x onerror=alert(1)>.txt"] = self.reports["success"][:300]
        for name, data in contents.items():
            self.save(os.path.join("page-room", name), data)
        status, page, _ = self.programs.verdict("--html", room)
        self.assertEqual(status, 1)
        page_file = self.save("room.html", page)
        chromium = chromium_command(self.scratch)
        dom = subprocess.run(chromium + ["--dump-dom", "file://" + page_file], capture_output=True,
                             timeout=120, check=True).stdout.decode()
        finder = PageFinder()
        finder.feed(dom)
        self.assertNotIn("script", finder.elements)
        self.assertNotIn("img", finder.elements)
        self.assertEqual(finder.handlers, [])
        self.assertEqual(len(finder.rows), 31)
        text = "".join(finder.text)
        self.assertIn("<script>document.title='run'</script>", text)
        self.assertIn("31 reports: 27 succeeded, 4 did not.", text)
        # Failures first, the files that tell nothing before the PCs' faults,
        # each with its verdict in words and marked by its kind.
        self.assertEqual([row["verdict"] for row in finder.rows[:4]],
                         ["incomplete", "no-driver", "no-unit", "close-failed"])
        self.assertEqual([row["kind"] for row in finder.rows], ["nothing"] + ["fault"] * 3 + ["success"] * 27)
        marks = {"nothing": "? ", "fault": "\u2718 ", "success": "\u2714 "}
        self.assertTrue(all(row["Verdict"].startswith(marks[row["kind"]]) for row in finder.rows))
        self.assertEqual([row["pc"] for row in finder.rows[:4]], ["<img src=x onerror=alert(1)>", "PC11", "PC04", "PC23"])
        # Each count leads to its verdict's rows.
        for name, count in re.findall(r'<a class="[a-z]+" href="#([a-z-]+)">\1: (\d+)</a>', page.decode()):
            group = page.decode().split('<tbody id="%s">' % name)[1].split("</tbody>")[0]
            self.assertEqual(group.count('<tr class="report'), int(count), name)
        picture = os.path.join(OPTIONS.build, "verdict-room.png")
        subprocess.run(chromium + ["--window-size=1280,1400", "--screenshot=" + picture, "file://" + page_file],
                       capture_output=True, timeout=120, check=True)
        self.assertGreater(os.path.getsize(picture), 10000)

    def test_no_word_split_no_column_lost_no_sideways_scrolling(self):
        """The page of a room with every kind of row, a driver's text of 257
        characters and a long library path, read at a tablet's width, a
        half screen's and a wide screen's."""
        room = os.path.join(self.scratch, "a share with a long name", "kelvask reports of the lab")
        os.makedirs(room)
        folder = os.path.join(self.scratch, "Pico Technology", "PicoScope 7 T&M Stable", "drivers", "usbdrdaq")
        os.makedirs(folder)
        shutil.copy(self.programs.unit("full"), folder)
        long_texts = {"ITEM_0": "2.1.0.42 built for the USB DrDAQ with a long line of words after it",
                      "ITEM_4": "X" * 257}
        environment = {k: v for k, v in os.environ.items() if not k.startswith(("DRDAQ_SIM_", "LD_LIBRARY"))}
        environment.update({"DRDAQ_SIM_" + k: v for k, v in long_texts.items()})
        long_one = subprocess.run([self.programs.kelvask_file, os.path.join(folder, os.path.basename(
            self.programs.unit("full")))], env=environment, stdout=subprocess.PIPE, timeout=60, check=True).stdout
        contents = {"PC%02d.txt" % pc: self.reports["success"] for pc in range(1, 9)}
        contents.update({"PC02.txt": self.reports["no-unit"], "PC03.txt": self.reports["no-driver"],
                         "PC04.txt": self.reports["not-the-driver"], "PC05.txt": self.reports["led-colour-fails"],
                         "PC06.txt": long_one, "PC07.txt": self.reports["success"][:250],
                         "notes.txt": b"not a report\n"})
        for name, data in contents.items():
            with open(os.path.join(room, name), "wb") as file:
                file.write(data)
        os.symlink("gone", os.path.join(room, "PC09.txt"))
        _, page, _ = self.programs.verdict("--html", room)
        self.assertIn("from " + room + ".", re.sub(r"<[^>]*>", "", page.decode()))
        probe = page.decode().replace(
            page.decode().split("\n")[4] + "\n", "", 1).replace("</body>", LAYOUT_SCRIPT + "</body>")
        self.assertNotIn("Content-Security-Policy", probe)
        probe_file = self.save("probe.html", probe.encode())
        page_file = self.save("room-widths.html", page)
        for width in (500, 900, 1280):
            with self.subTest(width=width):
                dom = subprocess.run(chromium_command(self.scratch) + ["--window-size=%d,1000" % width, "--dump-dom",
                                                                       "file://" + probe_file],
                                     capture_output=True, timeout=120, check=True).stdout.decode()
                layout = json.loads(html.unescape(re.search(r'data-layout="([^"]*)"', dom)[1]))
                self.assertEqual(layout["width"], width)
                self.assertEqual(layout["problems"], [])
                self.assertLessEqual(layout["scrollWidth"], width, "the page scrolls sideways")
                self.assertEqual(set(layout["colours"]), {"success", "fault", "nothing"})
                self.assertEqual(len(set(layout["colours"].values())), 3, layout["colours"])
                picture = os.path.join(OPTIONS.build, "verdict-room-%d.png" % width)
                subprocess.run(chromium_command(self.scratch) + ["--window-size=%d,1600" % width,
                                                                 "--screenshot=" + picture, "file://" + page_file],
                               capture_output=True, timeout=120, check=True)


class TableInASpreadsheet(VerdictCase):
    """The room's table as LibreOffice imports it with its UTF-8 filter, as
    the documents tell: every row and cell whole, no cell a formula."""

    @classmethod
    def setUpClass(cls):
        if not OPTIONS.spreadsheet:
            raise unittest.SkipTest("the spreadsheet's check runs with --spreadsheet")
        super().setUpClass()

    def test_libreoffice_reads_every_cell_as_written(self):
        room = os.path.join(self.scratch, "sheet-room")
        os.mkdir(room)
        hostile = self.programs.kelvask("full", {"ITEM_0": "=1+1", "ITEM_4": "@SUM(A1:A2)"}, self.scratch)
        for name, data in (("J\u00fcrgen's PC.txt", self.reports["success"]), ("PC02.txt", self.reports["no-unit"]),
                           ("PC03, \"quoted\".txt", self.reports["led-colour-fails"]), ("PC04.txt", hostile),
                           ("PC05.txt", self.reports["success"][:300]), ("PC06.txt", self.reports["no-driver"])):
            with open(os.path.join(room, name), "wb") as file:
                file.write(data)
        _, output, _ = self.programs.verdict("--csv", room)
        table = self.save("room.csv", output)
        expected = list(csv.reader(io.StringIO(output.decode("utf-8")[1:], newline=""), strict=True))
        home, env = home_in(self.scratch)
        profile = os.path.join(home, "profile")
        subprocess.run(env + ["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--infilter=CSV:44,34,76,1", "--convert-to", "fods", "--outdir", self.scratch, table],
                       capture_output=True, timeout=300, check=True)
        names = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
                 "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}
        sheet = xml.etree.ElementTree.parse(os.path.join(self.scratch, "room.fods"))
        rows = []
        for row in sheet.iterfind(".//table:table-row", names):
            cells = []
            for cell in row.iterfind("table:table-cell", names):
                self.assertIsNone(cell.get("{%s}formula" % names["table"]), "a cell became a formula")
                text = "\n".join("".join(paragraph.itertext()) for paragraph in cell.iterfind("text:p", names))
                repeated = int(cell.get("{%s}number-columns-repeated" % names["table"], "1"))
                cells += [text] * min(repeated, len(expected[0]))
            rows.append(cells[:len(expected[0])])
        self.assertEqual(rows, expected)
        self.assertEqual(rows[0][0], "source")
        self.assertIn("J\u00fcrgen's PC", [row[11] for row in rows])


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--cannot-run", default="")
    parser.add_argument("--browser", action="store_true")
    parser.add_argument("--spreadsheet", action="store_true")
    parser.add_argument("--version", required=True, help="the version the build's programs carry")
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.build = os.path.abspath(OPTIONS.build)
    if OPTIONS.cannot_run:
        print("Skipped: " + OPTIONS.cannot_run)
        return 77
    programs = Programs(OPTIONS.build, OPTIONS.wine)
    needed = [programs.kelvask_file, programs.verdict_file]
    needed += [programs.unit(variant) for _, variant, *_ in OUTCOMES if variant]
    for program in needed:
        if not os.path.exists(program):
            print(program + " is missing: build its preset whole first")
            return 1
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
