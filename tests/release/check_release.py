"""One check of the release files that scripts/release packed (in
build/release, or KELVASK_RELEASE_DIR), as a CTest test labelled release.

    check_release.py SOURCE members|imports|runs|lint PRESET
    check_release.py SOURCE winget|sums

members  each file of the platform holds exactly what its build's install
         rules list; the MSI holds the zip's files byte for byte; the zip's
         texts have CR LF; the Debian package depends on the C library floor
imports  each program of the platform's archive imports nothing newer than
         its build's floors (Linux), nothing but the libraries its build
         allows (Windows), and carries every hardening property its build
         declares
runs     each program unpacked from each file (the MSI's are the zip's)
         writes what its build's program writes against the simulated
         unit, and its kelvask-verdict reads that report as a success
lint     lintian finds nothing the Debian package does not override;
         rpmlint, configured as the RPM distributions configure it, nothing
         but the findings listed below; a signed RPM (KELVASK_SIGN_GPG)
         checks with rpm -K; the Windows Installer package has tables
         Windows would accept (windows_installer/installer_tables.py)
winget   the winget manifests, with packaging/winget/check_manifests.py
sums     SHA256SUMS names every release file with its digest

Each fault names the file; exit status 1 on any, 77 (skipped) for runs of
a platform this machine cannot run, saying why.
"""
import hashlib
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import packed  # noqa: E402
from windows_installer import installer_tables  # noqa: E402
from packed import Fault  # noqa: E402

# rpmlint's findings that stay, and why: the missing URL (Kelvask has no
# web page), and the manual pages that Debian 12's rpmlint 2.4 never counts
# (it files each under its section instead of its name); and the missing
# signature of an RPM packed without an OpenPGP key, or, of a signed one,
# the key unknown to rpm's database, an empty one in the scratch folder
# (rpm -K checks the signature with the key in a database of its own).
RPMLINT_EXPECTED = [r"W: no-url-tag$", r"W: no-manual-page-for-binary Kelvask$",
                    r"W: no-manual-page-for-binary kelvask$", r"W: no-manual-page-for-binary kelvask-verdict$"]
RPMLINT_UNSIGNED = r"E: no-signature$"
RPMLINT_SIGNED = r"E: unknown-key [0-9a-f]*$"


def release_folder(source):
    return pathlib.Path(os.environ.get("KELVASK_RELEASE_DIR") or source / "build" / "release").resolve()


def release_files(source, build):
    """The platform's release files by kind, each of which must be there."""
    files = {}
    for kind, name in packed.facts(build)["files"].items():
        path = release_folder(source) / name
        if not path.is_file():
            raise Fault(f"{path}: missing; the release packs it for {build.name}")
        files[kind] = path
    return files


def expected_members(build, kind, path):
    if kind in ("zip",):
        return packed.members(build, "archive")
    if kind == "msi":
        return packed.members(build, "archive", "Kelvask/")
    if kind == "tgz":
        return packed.members(build, "archive", path.name.removesuffix(".tar.gz") + "/")
    if kind == "deb":
        return packed.members(build, "program", "/usr/") + packed.members(build, "debian", "/usr/")
    return packed.members(build, "program", "/usr/")


def check_members(source, build, scratch):
    files = release_files(source, build)
    for kind, path in files.items():
        listed = packed.package_members(path)
        expected = sorted(expected_members(build, kind, path))
        if listed != expected:
            raise Fault(f"{path}: holds {listed}; its build's install rules list {expected}")
        print(f"{path.name}: {len(listed)} files, as the install rules list them")
    if "zip" in files:
        zipped = packed.unpack(files["zip"], scratch / "zip")
        for text in zipped.glob("*.txt"):
            if b"\r\n" not in text.read_bytes():
                raise Fault(f"{files['zip']}: {text.name} has no CR LF line ends")
    if "msi" in files:
        installed = packed.unpack(files["msi"], scratch / "msi") / "Kelvask"
        for member in packed.members(build, "archive"):
            if (installed / member).read_bytes() != (zipped / member).read_bytes():
                raise Fault(f"{files['msi']}: {member} is not the zip's")
        print(f"{files['msi'].name}: the zip's files, byte for byte")
    if "deb" in files:
        depends = packed.run(["dpkg-deb", "-f", str(files["deb"]), "Depends"]).strip()
        floor = packed.facts(build)["floors"]["GLIBC"]
        if depends != f"libc6 (>= {floor})":
            raise Fault(f"{files['deb']}: depends on {depends!r}, not on the C library floor {floor}")
        print(f"{files['deb'].name}: Depends: {depends}")


def archive(files):
    return files.get("zip") or files["tgz"]


def programs_in(build, folder):
    """The two programs in an unpacked file, wherever its layout puts them."""
    found = {}
    for name in ("Kelvask", "kelvask-verdict"):
        file_name = packed.program_name(build, name)
        paths = sorted(path for path in folder.rglob(file_name) if not path.is_symlink())
        if len(paths) != 1:
            raise Fault(f"{folder}: {len(paths)} files named {file_name}")
        found[name] = paths[0]
    return found


def in_package(package, folder):
    """A fault of an unpacked file, told as of the member of the release file."""
    return lambda fault: Fault(str(fault).replace(f"{folder}/", f"{package}: "))


def check_imports(source, build, scratch):
    package = archive(release_files(source, build))
    folder = packed.unpack(package, scratch / "archive")
    for program in programs_in(build, folder).values():
        try:
            print(f"{package.name}: {packed.check_imports(build, program)}")
            print(f"{package.name}: {packed.check_hardening(build, program)}")
        except Fault as fault:
            raise in_package(package, folder)(fault) from None


def check_runs(source, build, scratch, why_not_here=""):
    if why_not_here:
        print(f"skipped: this machine cannot run the {build.name} programs: {why_not_here}")
        sys.exit(77)
    for kind, path in release_files(source, build).items():
        if kind == "msi":
            continue
        folder = packed.unpack(path, scratch / kind)
        found = programs_in(build, folder)
        try:
            shown = packed.run_and_compare(build, found["Kelvask"], found["kelvask-verdict"])
        except Fault as fault:
            raise in_package(path, folder)(fault) from None
        for line in shown:
            print(f"{path.name}: {line.replace(f'{folder}/', '')}")


def check_lint(source, build, scratch):
    files = release_files(source, build)
    if "deb" in files:
        # lintian's notes (it warns of running as root) go to standard error,
        # its findings to standard output. What it may find and stays is
        # overridden in the package with its reason. It leaves a file in
        # TMPDIR each time: the scratch folder, removed afterwards.
        done = subprocess.run(["lintian", "--display-info", "--fail-on", "error,warning,info", str(files["deb"])],
                              capture_output=True, text=True, env=dict(os.environ, TMPDIR=str(scratch)))
        print(f"{files['deb'].name}: lintian: {done.stdout.strip() or 'no error, no warning, no information'}")
        if done.returncode != 0:
            raise Fault(f"{files['deb']}: lintian found what the package does not override "
                        f"(exit status {done.returncode})")
    if "rpm" in files:
        signer = os.environ.get("KELVASK_SIGN_GPG")
        if signer:
            check_rpm_signature(files["rpm"], signer, scratch)
        expected = RPMLINT_EXPECTED + [RPMLINT_SIGNED if signer else RPMLINT_UNSIGNED]
        done = subprocess.run(["rpmlint", "-c", str(source / "packaging" / "rpmlint.toml"), str(files["rpm"])],
                              capture_output=True, text=True)
        findings = [line for line in done.stdout.splitlines() if re.search(r": [EWI]: ", line)]
        print(f"{files['rpm'].name}: rpmlint: " + ("\n  ".join([""] + findings) if findings else "nothing"))
        unexpected = [line for line in findings if re.search(r": [EW]: ", line)
                      and not any(re.search(pattern, line) for pattern in expected)]
        if unexpected:
            raise Fault(f"{files['rpm']}: rpmlint finds more than the expected findings: {unexpected}")
    if "msi" in files:
        print(f"{files['msi'].name}: its tables")
        faults = installer_tables.problems(str(files["msi"]))
        if faults:
            raise Fault("\n".join(faults))


def check_rpm_signature(rpm, signer, scratch):
    """rpm -K with the release's public key in an rpm database of its own."""
    database = scratch / "rpmdb"
    database.mkdir()
    key = scratch / "key.asc"
    key.write_bytes(packed.run(["gpg", "--batch", "--armor", "--export", signer], binary=True))
    packed.run(["rpm", "--dbpath", str(database), "--import", str(key)])
    with open(rpm, "rb") as stream:
        done = subprocess.run(["rpm", "--dbpath", str(database), "-K", "/dev/stdin"], stdin=stream,
                              capture_output=True, text=True)
    said = done.stdout.strip().removeprefix("/dev/stdin: ")
    print(f"{rpm.name}: rpm -K: {said}")
    if said != "digests signatures OK":
        raise Fault(f"{rpm}: rpm -K does not find the signature good: {said}")


def check_winget(source):
    folder = release_folder(source)
    done = subprocess.run([sys.executable, str(source / "packaging" / "winget" / "check_manifests.py"), str(folder)],
                          capture_output=True, text=True)
    print(done.stdout + done.stderr, end="")
    if done.returncode != 0:
        raise Fault(f"{folder}: the winget manifests")


def check_sums(source):
    folder = release_folder(source)
    sums = folder / "SHA256SUMS"
    listed = {}
    for line in sums.read_text().splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = digest
    signatures = {"SHA256SUMS", "SHA256SUMS.asc", "SHA256SUMS.minisig"}
    present = {path.name for path in folder.iterdir()} - signatures
    if set(listed) != present:
        raise Fault(f"{sums}: lists {sorted(listed)}; the folder holds {sorted(present)}")
    for name, digest in listed.items():
        if hashlib.sha256((folder / name).read_bytes()).hexdigest() != digest:
            raise Fault(f"{folder / name}: its SHA-256 is not the one SHA256SUMS gives")
    print(f"{sums}: {len(listed)} files, each digest right")


CHECKS = {"members": check_members, "imports": check_imports, "runs": check_runs, "lint": check_lint}


def main(arguments):
    source = pathlib.Path(arguments[0]).resolve() if arguments else None
    check = arguments[1] if len(arguments) > 1 else None
    if check in ("winget", "sums") and len(arguments) == 2:
        return packed.report_faults(lambda: {"winget": check_winget, "sums": check_sums}[check](source))
    if check not in CHECKS or len(arguments) not in (3, 4) or (len(arguments) == 4 and check != "runs"):
        print(__doc__, file=sys.stderr)
        return 2
    build = source / "build" / arguments[2]

    def run_check():
        with tempfile.TemporaryDirectory() as scratch:
            packed.home_in_scratch(scratch)
            CHECKS[check](source, build, pathlib.Path(scratch), *arguments[3:])

    return packed.report_faults(run_check)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
