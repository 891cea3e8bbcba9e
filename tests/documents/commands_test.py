"""The command finder on small documents: each kind of block it must find,
and each fault it must name."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import commands  # noqa: E402


def found(name, kind, text):
    readers = {"markdown": commands.markdown_commands, "man": commands.man_commands,
               "guide": commands.guide_commands}
    return list(readers[kind](name, text))


class Finder(unittest.TestCase):
    def test_markdown_blocks_their_runner_and_their_mark(self):
        text = ("Run it:\n\n```sh native\nKelvask > report.txt\n```\n\n"
                "In PowerShell (not run here: PowerShell):\n\n```powershell\nGet-Item x\n```\n\n"
                "Plain:\n\n  ```bat\n  msiexec /i a.msi \\\n  /qn\n  ```\n")
        [run, marked, plain] = found("doc.md", "markdown", text)
        self.assertEqual((run.text, run.runner, run.marked, run.line), ("Kelvask > report.txt", "native", False, 4))
        self.assertEqual((marked.dialect, marked.marked), ("powershell", True))
        self.assertEqual((plain.text, plain.marked, plain.dialect), ("msiexec /i a.msi /qn", False, "bat"))

    def test_commands_in_the_running_text(self):
        text = ("Type `kelvask` or open `Kelvask (64-bit)`; from the archive\n"
                "run `./Kelvask-1.0-linux-x86_64/Kelvask` or `sudo Kelvask /opt/x.so`.\n\n"
                "On openSUSE (not run here: no such machine), `sudo zypper install ./k.rpm`.\n")
        found_here = [(command.text, command.marked, command.line) for command in found("doc.md", "markdown", text)]
        self.assertEqual(found_here, [("./Kelvask-1.0-linux-x86_64/Kelvask", False, 2),
                                      ("sudo Kelvask /opt/x.so", False, 2),
                                      ("sudo zypper install ./k.rpm", True, 4)])

    def test_a_command_in_a_sample_block_is_found(self):
        [hidden] = found("doc.md", "markdown", "```text\nLibrary & Connection test\nKelvask.exe > r.txt\n```\n")
        self.assertEqual((hidden.text, hidden.dialect), ("Kelvask.exe > r.txt", "text"))

    def test_a_manual_page_line_is_one_command_unescaped(self):
        page = ('.SH EXAMPLES\nSave it (not run here: why).\n.PP\n.EX\ntr \\-d \\(aq\\er\\(aq < r.txt\n.EE\n'
                '.PP\nThen:\n.PP\n.\\" run by: native\n.EX\nKelvask\n\nldd ./x.so\n.EE\n')
        [marked, run, second] = found("page.1", "man", page)
        self.assertEqual((marked.text, marked.marked, marked.runner), ("tr -d '\\r' < r.txt", True, ""))
        self.assertEqual((run.text, run.runner, run.marked, run.line), ("Kelvask", "native", False, 12))
        self.assertEqual((second.text, second.runner, second.line), ("ldd ./x.so", "native", 14))

    def test_the_guides_mark_belongs_to_its_own_list_item(self):
        guide = ("- First item (not run here: a reason):\n      msiexec /x a.msi\n"
                 "- Second item, in the same list:\n      Kelvask.exe > x.txt\n"
                 "    Library & Connection test for pico DrDAQ v1\n")
        [first, second] = found("guide.txt", "guide", guide)
        self.assertTrue(first.marked)
        self.assertFalse(second.marked)
        self.assertEqual(second.dialect, "bat")


class Faults(unittest.TestCase):
    def command(self, text, runner="", marked=False, dialect="sh"):
        return commands.Command("doc.md", 1, text, dialect, runner, marked)

    def test_each_fault_is_named(self):
        given = [self.command("Kelvask", runner)
                 for runner in commands.RUNNERS] + [
            self.command("not run"), self.command("ls", runner="nobody"), self.command("x", dialect="text"),
            self.command("marked", marked=True), self.command("Kelvask")]
        faults = commands.faults(given)
        self.assertEqual(len(faults), 3, faults)
        self.assertIn("'not run' is run by no test", faults[0])
        self.assertIn("names runner 'nobody'", faults[1])
        self.assertIn("'x' is a command in a text block", faults[2])

    def test_a_runner_without_commands_is_named(self):
        faults = commands.faults([self.command("Kelvask", "native")])
        self.assertIn("runner 'ci' runs no command of the documents", faults)


if __name__ == "__main__":
    unittest.main()
