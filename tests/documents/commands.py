"""The commands the documents show, and who runs them.

    commands.py check SOURCE          every command is run by a test or marked
    commands.py list RUNNER SOURCE    the commands RUNNER runs, each ended by NUL

A command block is a fenced block of Markdown that names a shell (sh, bat
for cmd, powershell), an .EX block of a manual page (one command a line),
or a run of indented lines of the user's guide that start with a program's
name. A Markdown block names the test that runs it as the second word of
its fence (```sh native), a manual page's block in a comment line before
it (.\\" run by: native); neither shows when the document is read. A command
is run when a block of its runner holds it, in any document: the guide
shows the README's lines, so the README's runner runs the guide's too.

A command that no test runs carries a visible mark in the paragraph before
its block: "not run here", and why. A command in a Markdown paragraph's
running text (a code span that starts with a program's name and holds its
arguments) is found too, and carries its mark in its own paragraph.

Report samples stand in ```text blocks; a line there that starts with a
program's name is a command in the wrong block, and is named too.
"""

import dataclasses
import os
import re
import sys

# The documents a user or a maintainer reads, each with its format.
DOCUMENTS = [
    ("README.md", "markdown"),
    ("docs/administrators.md", "markdown"),
    ("CHANGELOG.md", "markdown"),
    ("keys/README.md", "markdown"),
    ("docs/building.md", "markdown"),
    ("docs/testing.md", "markdown"),
    ("docs/releasing.md", "markdown"),
    ("docs/Kelvask.1", "man"),
    ("docs/kelvask-verdict.1", "man"),
    ("docs/user-guide.txt", "guide"),
]

# Who runs each runner's commands, as its failure names it.
RUNNERS = {
    "ci": ".ci/run, which CI runs",
    "newcomer": "the CTest test Release.FollowedInAFreshClone (tests/newcomer/follow-building)",
    "native": "the CTest test Documents.CommandsRunAsPrinted (tests/documents/run_commands.py)",
    "release": "the CTest test Release.Packed",
    "signing": "the CTest test Release.SignedWithKeysMadeHere (tests/signing/check-signing)",
    "installer": "the CTest test windows_installer (tests/windows_installer/check-windows-installer)",
    "wine-cmd": "the CTest test windows.Verdict.ReportsOfEveryOutcome, in cmd under Wine",
}

# The runners that are no test of their own: the file that runs their
# commands, which must name each (without its comment and leading ./).
STATIC_RUNNERS = {"ci": ".ci/run", "release": "tests/release/CMakeLists.txt"}

SHELLS = {"sh", "bat", "powershell"}

# How a command starts: the programs the documents show.
PROGRAM = re.compile(
    r"^(sudo |\./|\.\\|scripts/|bench/|\[ |(Kelvask|kelvask-verdict)(\.exe)?( |$)|"
    r"(msiexec|findstr|certutil|minisign|gpgv|gpg|sha256sum|shasum|ldd|lsusb|tr|cmake|ctest|git|"
    r"apt|apt-get|dnf|zypper|rpm|dpkg|man|Get-\w+)( |$)|[A-Z_]+=\S* )")

MARK = re.compile(r"not\s+run\s+here", re.IGNORECASE)


@dataclasses.dataclass
class Command:
    document: str
    line: int
    text: str
    dialect: str  # sh, bat, powershell, or text (a command where a sample belongs)
    runner: str  # empty when no test runs the block
    marked: bool

    def where(self):
        return "%s:%d" % (self.document, self.line)


def joined(lines):
    """Lines as commands: a line ending in a backslash goes on, comments and
    empty lines are no commands."""
    commands, pending, start = [], "", None
    for number, line in lines:
        if start is None:
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            start = number
        if line.endswith("\\"):
            pending += line[:-1]
            continue
        commands.append((start, pending + line))
        pending, start = "", None
    return commands


def paragraph_before(lines, index, is_break, is_first=lambda line: False, skip_breaks=True):
    """The text of the paragraph that ends just above lines[index]: up to a
    blank line or a breaking line, or through a first line (a list item's,
    in the guide). Breaking lines right above are passed over, unless
    skip_breaks is false: then one there leaves no paragraph."""
    at = index - 1
    while at >= 0 and (not lines[at].strip() or (skip_breaks and is_break(lines[at]))):
        at -= 1
    text = []
    while at >= 0 and lines[at].strip() and not is_break(lines[at]):
        text.append(lines[at])
        if is_first(lines[at]):
            break
        at -= 1
    return "\n".join(reversed(text))


# A command in the running text: a code span that starts as a command does
# and is one a reader would type: with sudo, git or a script, or naming a
# file or folder (a program's name alone, or with an option, is a name).
INLINE = re.compile(r"`([^`]+)`")
TYPED = re.compile(r"^(sudo |git |\./|scripts/|bench/)|[ =]\S*([/\\]|\.(rpm|deb|so|asc|gpg|pub|msi|zip|gz|txt)\b)")


def inline_commands(name, lines, at, end):
    """The commands in the code spans of lines[at:end], a paragraph; the
    paragraph itself carries their mark."""
    paragraph = "\n".join(lines[at:end])
    marked = bool(MARK.search(paragraph))
    for number in range(at, end):
        for span in INLINE.findall(lines[number]):
            span = span.strip()
            typed = " " in span or (span.startswith("./") and len(span) > 2)
            if typed and PROGRAM.match(span) and TYPED.search(span):
                yield Command(name, number + 1, span.strip(), "sh", "", marked)


def markdown_commands(name, text):
    lines = text.split("\n")
    at = 0
    while at < len(lines):
        fence = re.match(r"^( *)```(.*)$", lines[at])
        if not fence:
            end = at
            while end < len(lines) and lines[end].strip() and not re.match(r"^( *)```", lines[end]):
                end += 1
            yield from inline_commands(name, lines, at, max(end, at + 1))
            at = max(end, at + 1)
            continue
        indent, words = len(fence.group(1)), fence.group(2).split()
        end = at + 1
        while end < len(lines) and lines[end].strip() != "```":
            end += 1
        body = [(number + 1, lines[number][indent:]) for number in range(at + 1, end)]
        dialect = words[0] if words else ""
        runner = words[1] if len(words) > 1 else ""
        marked = bool(MARK.search(paragraph_before(lines, at, lambda line: line.lstrip().startswith("```"))))
        if dialect in SHELLS:
            for number, command in joined(body):
                yield Command(name, number, command, dialect, runner, marked)
        else:
            for number, line in body:
                if PROGRAM.match(line.strip()):
                    yield Command(name, number, line.strip(), "text", "", False)
        at = end + 1


def unescaped(roff):
    for escape, plain in (("\\-", "-"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(rs", "\\"), ("\\e", "\\"),
                          ("\\&", "")):
        roff = roff.replace(escape, plain)
    return roff


MAN_RUN_BY = re.compile(r'^\.\\" run by: (\S+)$')


def man_commands(name, text):
    lines = text.split("\n")
    for at, line in enumerate(lines):
        if line != ".EX":
            continue
        end = lines.index(".EE", at)
        # The run-by comment stands on the line before .EX, or the one
        # before that (after a .PP).
        tags = [MAN_RUN_BY.match(lines[before]) for before in (at - 1, at - 2) if before >= 0]
        runner = next((tag.group(1) for tag in tags if tag), "")
        is_break = lambda line: bool(re.match(r"^\.(PP|P|LP|SH|SS|TP|IP|EE|EX|\\\")( |$)", line))
        marked = bool(MARK.search(paragraph_before(lines, at, is_break)))
        # One command a line, as a reader copies it from the page.
        for number in range(at + 1, end):
            if lines[number].strip():
                yield Command(name, number + 1, unescaped(lines[number]), "sh", runner, marked)


def guide_command(line):
    return line.startswith("    ") and PROGRAM.match(line.strip())


def guide_commands(name, text):
    """The guide's indented command lines. The paragraph above a block of
    them ends at a blank line, at a command above it, or at the first line
    of its list item."""
    lines = text.split("\n")
    marked = None
    for at, line in enumerate(lines):
        if not guide_command(line):
            marked = None
            continue
        if marked is None:
            above = paragraph_before(lines, at, guide_command, lambda line: re.match(r"^ {0,3}(- |\d+\. )", line),
                                     skip_breaks=False)
            marked = bool(MARK.search(above))
        dialect = "bat" if re.search(r"\.exe\b|^msiexec|^findstr", line.strip()) else "sh"
        yield Command(name, at + 1, line.strip(), dialect, "", marked)


def all_commands(source):
    readers = {"markdown": markdown_commands, "man": man_commands, "guide": guide_commands}
    for name, kind in DOCUMENTS:
        with open(os.path.join(source, name), encoding="utf-8") as file:
            yield from readers[kind](name, file.read())


def run_by(runner, source):
    return [command for command in all_commands(source) if command.runner == runner]


def faults(commands):
    """What is wrong with the documents' commands, a line each."""
    found = []
    # A run command counts with or without its comment.
    run = {text for command in commands if command.runner
           for text in (command.text, command.text.split("#")[0].strip())}
    for command in commands:
        if command.runner and command.runner not in RUNNERS:
            found.append("%s: %r names runner %r, which does not exist" % (command.where(), command.text,
                                                                          command.runner))
        elif command.dialect == "text":
            found.append("%s: %r is a command in a text block: give the block its shell" % (command.where(),
                                                                                          command.text))
        elif not command.runner and command.text not in run and not command.marked:
            found.append("%s: %r is run by no test and not marked \"not run here\"" % (command.where(),
                                                                                     command.text))
    for runner in RUNNERS:
        if not any(command.runner == runner for command in commands):
            found.append("runner %r runs no command of the documents" % runner)
    return found


def unnamed_by_static_runners(commands, source):
    found = []
    for command in commands:
        if command.runner in STATIC_RUNNERS:
            runs = re.sub(r"^\./", "", command.text.split("#")[0].strip())
            with open(os.path.join(source, STATIC_RUNNERS[command.runner]), encoding="utf-8") as file:
                if runs not in file.read():
                    found.append("%s: %r is said to be run by %s, which does not run %r" % (
                        command.where(), command.text, STATIC_RUNNERS[command.runner], runs))
    return found


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "check":
        commands = list(all_commands(arguments[1]))
        found = faults(commands) + unnamed_by_static_runners(commands, arguments[1])
        for fault in found:
            print(fault)
        if found:
            print("commands: %d faults in the %d commands of the documents" % (len(found), len(commands)))
            return 1
        run = sum(1 for command in commands if command.runner)
        same = sum(1 for command in commands if not command.runner and not command.marked)
        marked = sum(1 for command in commands if command.marked and not command.runner)
        print("commands: %d in the documents: %d run by a test as printed, %d the same as one run, %d marked"
              % (len(commands), run, same, marked))
        return 0
    if len(arguments) == 3 and arguments[0] == "list" and arguments[1] in RUNNERS:
        for command in run_by(arguments[1], arguments[2]):
            sys.stdout.write(command.text + "\0")
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
