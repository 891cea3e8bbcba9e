"""Checks a release's winget manifests: each file against the schema of the
rules Kelvask's manifests rely on (manifest.schema.json beside this file),
the three alike in identifier and version, and every installer's hash and
product code against the package in the same folder.

    check_manifests.py FOLDER

Prints one line per manifest; exit status 1 with the reasons when anything
is off. Runs with the tests' Python, which has Debian's python3-jsonschema
and python3-yaml (CMake finds it).
"""
import hashlib
import json
import pathlib
import subprocess
import sys

import jsonschema
import yaml

SCHEMA = json.loads((pathlib.Path(__file__).parent / "manifest.schema.json").read_text())
INSTALLER_ENDING = ".installer.yaml"


def files_of(folder):
    """The three manifests' names by kind, after the package identifier the
    installer manifest's name gives (set once, in packaging/CMakeLists.txt);
    None when the folder holds no single installer manifest."""
    installers = sorted(folder.glob(f"*{INSTALLER_ENDING}"))
    if len(installers) != 1:
        return None
    identifier = installers[0].name.removesuffix(INSTALLER_ENDING)
    return identifier, {"version": f"{identifier}.yaml", "defaultLocale": f"{identifier}.locale.en-US.yaml",
                        "installer": f"{identifier}{INSTALLER_ENDING}"}


def product_code(package):
    table = subprocess.run(["msiinfo", "export", str(package), "Property"], capture_output=True, text=True,
                           check=True).stdout
    for line in table.splitlines():
        name, _, value = line.rstrip("\r").partition("\t")
        if name == "ProductCode":
            return value
    return None


def problems_of(folder):
    problems = []
    manifests = {}
    found = files_of(folder)
    if found is None:
        return [f"{folder}: not one winget installer manifest (*{INSTALLER_ENDING})"]
    identifier, files = found
    for kind, name in files.items():
        path = folder / name
        if not path.exists():
            problems.append(f"{name}: missing")
            continue
        manifest = yaml.safe_load(path.read_text())
        errors = sorted(jsonschema.Draft202012Validator(SCHEMA).iter_errors(manifest), key=str)
        for error in errors:
            where = "/".join(str(part) for part in error.absolute_path) or "(the manifest)"
            problems.append(f"{name}: {where}: {error.message}")
        if isinstance(manifest, dict) and manifest.get("ManifestType") != kind:
            problems.append(f"{name}: ManifestType is {manifest.get('ManifestType')!r}, not {kind!r}")
        manifests[kind] = manifest if isinstance(manifest, dict) else {}
        if manifests[kind].get("PackageIdentifier") != identifier:
            problems.append(f"{name}: PackageIdentifier is {manifests[kind].get('PackageIdentifier')!r}, "
                            f"not the file's name {identifier!r}")
    for field in ("PackageIdentifier", "PackageVersion"):
        values = {str(manifest.get(field)) for manifest in manifests.values()}
        if len(values) > 1:
            problems.append(f"the manifests give {field} differently: {sorted(values)}")
    for installer in manifests.get("installer", {}).get("Installers", []) or []:
        package = folder / str(installer.get("InstallerUrl", "")).rsplit("/", 1)[-1]
        if not package.is_file():
            problems.append(f"{files['installer']}: {package.name} is not in {folder}")
            continue
        digest = hashlib.sha256(package.read_bytes()).hexdigest()
        if str(installer.get("InstallerSha256", "")).lower() != digest:
            problems.append(f"{files['installer']}: InstallerSha256 of {package.name} is not its SHA-256 {digest.upper()}")
        code = product_code(package)
        if installer.get("ProductCode") != code:
            problems.append(f"{files['installer']}: ProductCode of {package.name} is not its product code {code}")
    return problems


def main():
    folder = pathlib.Path(sys.argv[1])
    problems = problems_of(folder)
    for problem in problems:
        print(f"  FAILED: {problem}", file=sys.stderr)
    if not problems:
        names = files_of(folder)[1]
        installers = yaml.safe_load((folder / names["installer"]).read_text())["Installers"]
        print(f"  winget manifests {', '.join(names.values())}: the schema's rules hold; "
              + ", ".join(f"{i['Architecture']} {i['ProductCode']}" for i in installers))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
