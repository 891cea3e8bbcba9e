"""What every check of installed and packed programs shares: a build's
facts (build-facts.json), what a package holds and unpacking it, the one
reader of ELF files and the one of Windows programs, and running a
program against the simulated unit as its build's own program runs.

Run as a command, it is that last helper for the shell scripts, and a
reader of a build's install lists:

    packed.py run-and-compare BUILD PROGRAM [VERDICT] [--through COMMAND...]
    packed.py members BUILD COMPONENT [PREFIX]
    packed.py package-members PACKAGE
    packed.py program BUILD PROGRAM
    packed.py fact BUILD NAME

run-and-compare runs PROGRAM against BUILD's simulated unit, under the
emulator BUILD's toolchain names, beside BUILD's own Kelvask: it must
write the same report byte for byte, end with status 0, and BUILD's own
kelvask-verdict must read that report as a success. VERDICT, a
kelvask-verdict to check too, must read it the same way. A start that
Wine itself failed is made once more, and said (WINE_START_FAILED).
--through, as the last option, gives the command that starts PROGRAM and
VERDICT in place of the build's emulator (`scripts/wine-prefix PREFIX
wine cmd /c` for programs an installer put on PATH). It prints the
banner's build line and what kelvask-verdict said; on a fault, says which
and ends with status 1.

program holds a program of BUILD to the imports and the hardening its
build declares, as the release holds each packed program.

fact prints one of BUILD's facts that is a list, an item a line.
"""
import io
import json
import os
import pathlib
import re
import subprocess
import sys
import tarfile
import tempfile
import zipfile

SOURCE = pathlib.Path(__file__).resolve().parent.parent


class Fault(Exception):
    """A check's finding: the file and what is wrong with it."""


def facts(build):
    return json.loads((pathlib.Path(build) / "build-facts.json").read_text())


def members(build, component, prefix=""):
    return [prefix + member for member in facts(build)["members"][component]]


def program_name(build, name):
    """A program's file name in the build's platform (Kelvask.exe on Windows)."""
    return name + (".exe" if facts(build)["imports"] else "")


def built(build, name):
    """The build's own program: Kelvask at the top, kelvask-verdict in verdict/."""
    folder = pathlib.Path(build) if name == "Kelvask" else pathlib.Path(build) / "verdict"
    return folder / program_name(build, name)


# --- What a package holds ---------------------------------------------------
def _extract(archive, folder):
    # Python's own safety filter for archives, where this Python has it.
    if hasattr(tarfile, "data_filter"):
        archive.extractall(folder, filter="tar")
    else:
        archive.extractall(folder)


def _tar_members(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        return [member.name.removeprefix("./") for member in archive.getmembers() if not member.isdir()]


def package_members(package):
    """The files a release file holds, folders left out, sorted."""
    package = pathlib.Path(package)
    name = package.name
    if name.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            listed = [info.filename for info in archive.infolist() if not info.is_dir()]
    elif name.endswith(".tar.gz"):
        listed = _tar_members(package.read_bytes())
    elif name.endswith(".deb"):
        listed = ["/" + member for member in _tar_members(run(["dpkg-deb", "--fsys-tarfile", str(package)],
                                                                binary=True))]
    elif name.endswith(".rpm"):
        # A folder's mode has S_IFDIR (0o040000); rpm's own query names the rest.
        table = rpm_query(package, "[%{FILEMODES}\t%{FILENAMES}\n]")
        listed = [path for mode, path in (line.split("\t", 1) for line in table.splitlines())
                  if int(mode) & 0o170000 != 0o040000]
    elif name.endswith(".msi"):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            unpack(package, folder)
            listed = [str(path.relative_to(folder)) for path in folder.rglob("*") if not path.is_dir()]
    else:
        raise Fault(f"{package}: not a kind of release file the checks know")
    return sorted(listed)


def unpack(package, folder):
    """Unpacks a release file into folder, as its user's tools would."""
    package = pathlib.Path(package)
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    name = package.name
    if name.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            archive.extractall(folder)
    elif name.endswith(".tar.gz"):
        with tarfile.open(package) as archive:
            _extract(archive, folder)
    elif name.endswith(".deb"):
        run(["dpkg-deb", "-x", str(package), str(folder)])
    elif name.endswith(".rpm"):
        with open(package, "rb") as stream:
            data = subprocess.run(["rpm2archive", "-"], stdin=stream, capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            _extract(archive, folder)
    elif name.endswith(".msi"):
        # msiextract names the 32-bit Program Files folder, not the 64-bit
        # one: either way, the package's own folder comes out on top.
        run(["msiextract", "-C", str(folder), str(package)])
        inside = folder / "Program Files"
        if inside.is_dir():
            for entry in inside.iterdir():
                entry.rename(folder / entry.name)
            inside.rmdir()
    return folder


def rpm_query(package, query_format):
    """rpm -qp --qf of a package file, read from standard input: rpm expands
    a package's name as a shell expands words, which a quote in the path
    (a user's "Jürgen's" folder) breaks. Its callers give rpm a home in
    their scratch folder (home_in_scratch)."""
    with open(package, "rb") as stream:
        return subprocess.run(["rpm", "-qp", "--qf", query_format, "/dev/stdin"], stdin=stream,
                              capture_output=True, text=True, check=True).stdout


def home_in_scratch(scratch):
    """Gives this process and its children a home in scratch, its XDG
    folders included, as scripts/checks.sh's home_in_scratch does: on
    Debian, rpm makes a database of its own in ~/.rpmdb at its first use,
    and rpmlint's spelling checker a word list in ~/.config; the checks
    leave this machine's home as it was. gpg still finds the caller's keys."""
    os.environ.setdefault("GNUPGHOME", os.path.join(os.path.expanduser("~"), ".gnupg"))
    os.environ["HOME"] = str(pathlib.Path(scratch) / "home")
    for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        os.environ.pop(name, None)
    os.makedirs(os.environ["HOME"], exist_ok=True)


def run(command, binary=False, **options):
    return subprocess.run(command, capture_output=True, text=not binary, check=True, **options).stdout


# --- What an ELF program is, imports and carries ------------------------------
def readelf(program, option):
    """The one reader of ELF files for every check: readelf, which reads any
    processor's, wide."""
    return run(["readelf", "-W", option, str(program)])


def elf_newest_versions(program):
    """The newest version the program needs of each library's symbols,
    {"GLIBC": (2, 34), "GLIBCXX": (3, 4)}, from readelf's version needs."""
    newest = {}
    for library, version in re.findall(r"Name: (GLIBC|GLIBCXX)_([0-9.]+)", readelf(program, "--version-info")):
        number = tuple(int(part) for part in version.split("."))
        newest[library] = max(newest.get(library, number), number)
    return newest


def elf_machine(program):
    header = readelf(program, "--file-header")
    fields = dict(line.strip().split(":", 1) for line in header.splitlines() if ":" in line)
    return f'{fields["Machine"].strip()}, {fields["Class"].strip()}'


def elf_hardening(program, probe):
    """Each hardening property the build declares, with what shows it and
    whether the program shows it. The C library's checks (FORTIFY) show
    only in a call whose sizes the compiler knows, which the program has
    none of: they are read from the probe the same build compiled with the
    same flags."""
    header, segments = readelf(program, "--file-header"), readelf(program, "--program-headers")
    dynamic, imports = readelf(program, "--dynamic"), readelf(program, "--dyn-syms")
    return [
        ("PIE", "ELF type DYN and FLAGS_1 PIE",
         bool(re.search(r"Type:\s+DYN", header) and re.search(r"FLAGS_1\)[^\n]*PIE", dynamic))),
        ("RELRO", "a GNU_RELRO segment", bool(re.search(r"^\s+GNU_RELRO ", segments, re.MULTILINE))),
        # Every symbol bound at load, so the whole RELRO part stays read-only.
        ("BIND_NOW", "BIND_NOW, or NOW in FLAGS or FLAGS_1",
         bool(re.search(r"\((BIND_NOW|FLAGS)\)[^\n]*(BIND_NOW|NOW)", dynamic)
              or re.search(r"FLAGS_1\)[^\n]* NOW", dynamic))),
        ("NX-STACK", "a GNU_STACK segment without E",
         bool(re.search(r"^\s+GNU_STACK [^\n]* RW ", segments, re.MULTILINE))),
        ("STACK-PROTECTOR", "imports __stack_chk_fail", " UND __stack_chk_fail" in imports),
        ("FORTIFY", "the probe built with the same flags imports __strcpy_chk",
         " UND __strcpy_chk" in readelf(probe, "--dyn-syms")),
    ]


# --- What a Windows program imports and carries ------------------------------
class PortableExecutable:
    """The one reader of Windows programs for every check: the fields of its
    PE header the checks need, read from the file's bytes."""

    def __init__(self, program):
        self.data = pathlib.Path(program).read_bytes()
        self.header = self.number(0x3C, 4) + 4  # the COFF header, after "PE\0\0"
        self.optional = self.header + 20
        self.wide = self.number(self.optional, 2) == 0x20B  # PE32+
        self.directories = self.optional + (112 if self.wide else 96)

    def number(self, at, size):
        return int.from_bytes(self.data[at:at + size], "little")

    def text(self, at):
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def directory(self, index):
        return self.number(self.directories + 8 * index, 4)

    def file_offset(self, address):
        """Where a relative virtual address lies in the file, through the
        section table."""
        sections = self.optional + self.number(self.header + 16, 2)
        for section in range(sections, sections + 40 * self.number(self.header + 2, 2), 40):
            start = self.number(section + 12, 4)
            size = max(self.number(section + 8, 4), self.number(section + 16, 4))
            if start <= address < start + size:
                return address - start + self.number(section + 20, 4)
        raise Fault(f"the address {address:#x} lies in no section")

    def machine(self):
        return {0x8664: "x86-64, PE32+", 0x14C: "x86, PE32"}.get(self.number(self.header, 2), "another machine")

    def imports(self):
        """The libraries its import directory names."""
        names = []
        descriptor = self.file_offset(self.directory(1))
        while self.number(descriptor + 12, 4):
            names.append(self.text(self.file_offset(self.number(descriptor + 12, 4))))
            descriptor += 20
        return sorted(names)


def pe_hardening(program):
    """The header flags Windows hardens a program by: relocatable, so ASLR
    can move it, with its relocations kept; no code run from data pages
    (DEP); and, for a 64-bit program, the full address space for ASLR."""
    pe = PortableExecutable(program)
    flags = pe.number(pe.optional + 70, 2)  # DllCharacteristics, in both layouts
    properties = [
        ("DYNAMIC_BASE", "DllCharacteristics 0x0040", bool(flags & 0x0040)),
        ("NX_COMPAT", "DllCharacteristics 0x0100", bool(flags & 0x0100)),
        ("RELOCATIONS", "not stripped, and a base relocation table",
         not pe.number(pe.header + 18, 2) & 0x0001 and pe.directory(5) != 0),
    ]
    if pe.wide:
        properties.append(("HIGH_ENTROPY_VA", "DllCharacteristics 0x0020", bool(flags & 0x0020)))
    return properties


def check_hardening(build, program):
    """Holds a program to the hardening its build declares: a Linux
    program's read from its ELF headers, and its C library checks from the
    probe the build compiled with the same flags; a Windows program's from
    its PE header. Returns a line to show; a fault names every property
    that is missing."""
    windows = bool(facts(build)["imports"])
    properties = pe_hardening(program) if windows else elf_hardening(program, pathlib.Path(build) / "fortify_probe")
    missing = [f"{name} ({evidence})" for name, evidence, shown in properties if not shown]
    if missing:
        raise Fault(f"{program}: lacks {', '.join(missing)}")
    return f"{pathlib.Path(program).name}: hardened, {' '.join(name for name, _, _ in properties)}"


def version_text(number):
    return ".".join(str(part) for part in number)


def check_imports(build, program):
    """Holds a packed program to its build's import rules: a Linux program
    to the C and C++ library floors, a Windows one to the libraries its
    build allows. Returns a line to show."""
    build_facts = facts(build)
    name = pathlib.Path(program).name
    if build_facts["imports"]:
        allowed = sorted(build_facts["imports"][pathlib.Path(program).stem])
        pe = PortableExecutable(program)
        imports = pe.imports()
        if imports != allowed:
            raise Fault(f"{program}: imports {' '.join(imports)}; its build allows {' '.join(allowed)} only")
        return f"{name}: {pe.machine()}, imports {' '.join(imports)}"
    newest = elf_newest_versions(program)
    for library, floor in build_facts["floors"].items():
        floor = tuple(int(part) for part in floor.split("."))
        if newest.get(library, (0,)) > floor:
            raise Fault(f"{program}: imports {library}_{version_text(newest[library])}, newer than "
                        f"{library}_{version_text(floor)}, the packages' floor")
    shown = " ".join(f"{library}_{version_text(newest[library])}" for library in sorted(newest))
    return f"{name}: {elf_machine(program)}, newest imports {shown or 'none'}"


# --- Running a program against the simulated unit -----------------------------
# What Wine's start.exe writes, ending with status 1, when the process it
# made for a program died inside Wine before the program's first
# instruction (CreateProcess: "Internal error"). `wine` starts a 64-bit
# program through start.exe, since Debian's `wine` is the 32-bit loader
# where 32-bit Wine is installed. On a busy machine such a start fails now
# and then; none of our code has run, so the program is started once more.
# (tests/end_to_end/wine_target.cpp knows the same words.)
WINE_START_FAILED = b"Application could not be started, or no application associated with the specified file."


def wine_failed_to_start(status, output):
    """Whether a run's status and standard output are start.exe's failure."""
    return status == 1 and WINE_START_FAILED in (output or b"")


def run_against_unit(build, program, *arguments, stdin=None, through=None):
    """Runs a program of the build's platform against its simulated unit,
    under the emulator its toolchain names, or through the command given
    (a list, for a program as an installer put it on a Windows PATH). The
    bare name finds the unit: on Windows in the current folder, set to the
    unit's (never beside the program), on Linux through LD_LIBRARY_PATH.
    Returns (status, output)."""
    unit = pathlib.Path(build).resolve() / "simulated_unit" / "full"
    environment = dict(os.environ, LD_LIBRARY_PATH=str(unit))
    command = (through or facts(build)["emulator"]) + [str(program), *arguments]
    # Into a file, not a pipe: Wine's server, which the program may start,
    # outlives it holding its standard output, so a pipe would never end.
    for _ in range(2):
        with tempfile.TemporaryFile() as output:
            done = subprocess.run(command, cwd=unit, env=environment, input=stdin, stdout=output,
                                  stderr=subprocess.DEVNULL)
            output.seek(0)
            written = output.read()
        if not wine_failed_to_start(done.returncode, written):
            break
        print(f"Wine could not start {program}: started again", file=sys.stderr)
    return done.returncode, written


def verdict_of(build, verdict, report, through=None):
    """What a kelvask-verdict of the build says of a report on standard input."""
    status, said = run_against_unit(build, verdict, "-", stdin=report, through=through)
    return status, said.decode(errors="replace").strip()


def run_and_compare(build, program, verdict=None, through=None):
    """See the module's text. Returns the lines to show."""
    build = pathlib.Path(build).resolve()
    program = pathlib.Path(program).resolve() if os.sep in str(program) else program
    status, report = run_against_unit(build, program, through=through)
    built_status, expected = run_against_unit(build, built(build, "Kelvask"))
    if built_status != 0 or not expected:
        raise Fault(f"{built(build, 'Kelvask')}: the build's own program, to compare with, ended with status "
                    f"{built_status} and wrote {len(expected)} bytes")
    if status != 0:
        raise Fault(f"{program}: ended with status {status}")
    if report != expected:
        raise Fault(f"{program}: writes otherwise than its build's program:\n"
                    + "".join(f"  - {line!r}\n" for line in expected.splitlines(True)[:40])
                    + "".join(f"  + {line!r}\n" for line in report.splitlines(True)[:40]))
    judged, said = verdict_of(build, built(build, "kelvask-verdict"), report)
    if (judged, said) != (0, "-: success"):
        raise Fault(f"{program}: the build's kelvask-verdict does not read its report as a success "
                    f"(status {judged}): {said}")
    banner = report.split(b"\n")[1].decode(errors="replace").rstrip("\r")
    shown = [f"{program}: the whole test, as its build writes it ({banner})"]
    if verdict is not None:
        verdict = pathlib.Path(verdict).resolve() if os.sep in str(verdict) else verdict
        judged, said = verdict_of(build, verdict, report, through)
        if (judged, said) != (0, "-: success"):
            raise Fault(f"{verdict}: does not read the report as a success (status {judged}): {said}")
        shown.append(f"{verdict}: {said}")
    return shown


def report_faults(check):
    """Runs a check: a fault, or a tool that failed, is said on standard
    error as FAILED: and gives exit status 1; else 0."""
    try:
        check()
    except Fault as fault:
        print(f"FAILED: {fault}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    except subprocess.CalledProcessError as error:
        said = error.stderr if isinstance(error.stderr, str) else (error.stderr or b"").decode(errors="replace")
        print(f"FAILED: {' '.join(map(str, error.cmd))} ended with status {error.returncode}: {said}",
              file=sys.stderr)
        return 1
    return 0


def main(arguments):
    through = None
    if "--through" in arguments:
        at = arguments.index("--through")
        arguments, through = arguments[:at], arguments[at + 1:]
    if arguments[:1] == ["run-and-compare"] and len(arguments) in (3, 4):
        return report_faults(lambda: print("\n".join(run_and_compare(*arguments[1:], through=through))))
    if arguments[:1] == ["members"] and len(arguments) in (3, 4):
        return report_faults(lambda: print("\n".join(members(*arguments[1:]))))
    if arguments[:1] == ["fact"] and len(arguments) == 3:
        return report_faults(lambda: print("\n".join(facts(arguments[1])[arguments[2]])))
    if arguments[:1] == ["package-members"] and len(arguments) == 2:
        return report_faults(lambda: print("\n".join(package_members(arguments[1]))))
    if arguments[:1] == ["program"] and len(arguments) == 3:
        return report_faults(lambda: print(check_imports(*arguments[1:]), check_hardening(*arguments[1:]), sep="\n"))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
