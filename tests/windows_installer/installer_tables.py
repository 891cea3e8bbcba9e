"""Checks a Windows Installer package's tables for what Windows' validation
(the ICE rules) would find in what wixl and pack.cmake put there; no ICE
validator runs on Linux. The tables are read with msiinfo export, a table
a call: tab-separated rows after three header lines (the column names,
their types, the table's name and keys).

    installer_tables.py PACKAGE

ICE03: the tables added beside wixl's (Environment, CustomAction) have
       the column types Windows Installer's schema gives them, and their
       rows the values those columns take (a property name, a component
       that exists, an Environment name of the form [=+!][-][*]NAME).
ICE27: every action stands in the part of InstallExecuteSequence where it
       works: the install location is set after costing and before the
       product is registered; the PATH entry is removed and written
       between InstallInitialize and InstallFinalize, around the files.
ICE80: a 64-bit package (template x64) has only 64-bit components and
       installs into ProgramFiles64Folder; a 32-bit one (Intel) neither.
ICE61: every property an Upgrade row sets is in SecureCustomProperties,
       and the downgrade one is a launch condition with a message.

Prints what it checked; exit status 1, each fault named, when anything is
off.
"""
import re
import subprocess
import sys

PROPERTY_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_.]*")
ENVIRONMENT_NAME = re.compile(r"[=+!]?-?\*?[A-Za-z_][A-Za-z0-9_]*")
COLUMN_TYPES = {"Environment": ["s72", "l255", "L255", "s72"], "CustomAction": ["s72", "i2", "S72", "S255", "I4"]}
# Each pair: the first action must come before the second.
ORDER = [("CostFinalize", "SetInstallLocation"), ("SetInstallLocation", "InstallValidate"),
         ("InstallInitialize", "RemoveEnvironmentStrings"), ("RemoveEnvironmentStrings", "RemoveFiles"),
         ("InstallFiles", "WriteEnvironmentStrings"), ("WriteEnvironmentStrings", "RegisterProduct"),
         ("RegisterProduct", "InstallFinalize")]
MSIDBCOMPONENTATTRIBUTES64BIT = 256


def export(package, table):
    """A table's column types and rows (lists of fields); none for a table
    that is not there."""
    done = subprocess.run(["msiinfo", "export", package, table], capture_output=True, text=True)
    if done.returncode != 0:
        return [], []
    lines = done.stdout.replace("\r", "").split("\n")
    return lines[1].split("\t"), [line.split("\t") for line in lines[3:] if line]


def problems(package, shown=print):
    found = []
    rows = {table: export(package, table)[1] for table in
            ("Environment", "CustomAction", "Component", "InstallExecuteSequence", "Directory", "Property",
             "Upgrade", "LaunchCondition")}

    for table, expected in COLUMN_TYPES.items():
        types = export(package, table)[0]
        if types != expected:
            found.append(f"ICE03: {table} has the columns {types}, not {expected}")
    components = {row[0] for row in rows["Component"]}
    for identifier, name, value, component in rows["Environment"]:
        if not ENVIRONMENT_NAME.fullmatch(name):
            found.append(f"ICE03: Environment {identifier} has the name {name!r}")
        if component not in components:
            found.append(f"ICE03: Environment {identifier} names a component that is not there: {component}")
        if not value:
            found.append(f"ICE03: Environment {identifier} sets nothing")
    for action, kind, source, target, *_ in rows["CustomAction"]:
        if kind != "51":
            found.append(f"ICE03: custom action {action} is of type {kind}, not 51 (a property set)")
        if not PROPERTY_NAME.fullmatch(source):
            found.append(f"ICE03: custom action {action} sets {source!r}, not a property")
        if not target:
            found.append(f"ICE03: custom action {action} sets nothing")
    shown("  ICE03: Environment and CustomAction columns and rows as the schema gives them")

    sequence = {row[0]: int(row[2]) for row in rows["InstallExecuteSequence"] if row[2]}
    for first, second in ORDER:
        if first not in sequence or second not in sequence:
            found.append(f"ICE27: {first} or {second} is not in InstallExecuteSequence")
        elif sequence[first] >= sequence[second]:
            found.append(f"ICE27: {first} ({sequence[first]}) does not come before {second} ({sequence[second]})")
    numbers = sorted(sequence.values())
    shared = sorted({number for number in numbers if numbers.count(number) > 1})
    if shared:
        found.append(f"ICE27: more than one action at {shared}")
    shown("  ICE27: " + ", ".join(f"{action} {sequence.get(action)}" for action in
                                  ("SetInstallLocation", "RemoveEnvironmentStrings", "WriteEnvironmentStrings"))
          + ", in their parts of the sequence")

    summary = subprocess.run(["msiinfo", "suminfo", package], capture_output=True, text=True, check=True).stdout
    template = next((line.split(": ", 1)[1] for line in summary.splitlines() if line.startswith("Template: ")), "")
    attributes = [int(row[3]) for row in rows["Component"]]
    directories = {row[0] for row in rows["Directory"]}
    if template.startswith("x64;"):
        if any(not value & MSIDBCOMPONENTATTRIBUTES64BIT for value in attributes):
            found.append(f"ICE80: a component of the x64 package is not 64-bit ({attributes})")
        if "ProgramFiles64Folder" not in directories:
            found.append("ICE80: the x64 package does not install into ProgramFiles64Folder")
    elif template.startswith("Intel;"):
        if any(value & MSIDBCOMPONENTATTRIBUTES64BIT for value in attributes):
            found.append(f"ICE80: a component of the Intel package is 64-bit ({attributes})")
        if "ProgramFiles64Folder" in directories:
            found.append("ICE80: the Intel package names ProgramFiles64Folder")
    else:
        found.append(f"ICE80: the template is {template!r}")
    shown(f"  ICE80: template {template}, component attributes {sorted(set(attributes))}")

    properties = {row[0]: row[1] for row in rows["Property"]}
    secure = properties.get("SecureCustomProperties", "").split(";")
    downgrade = None
    for row in rows["Upgrade"]:
        action = row[6]
        if action not in secure:
            found.append(f"ICE61: {action} is not in SecureCustomProperties ({';'.join(secure)})")
        if row[1] == properties.get("ProductVersion"):
            downgrade = action
    if downgrade is None:
        found.append(f"ICE61: no Upgrade row finds a newer version than {properties.get('ProductVersion')}")
    else:
        messages = [row[1] for row in rows["LaunchCondition"] if row[0] == f"NOT {downgrade}"]
        if not messages:
            found.append(f"ICE61: a newer version installed ({downgrade}) stops no install")
        else:
            shown(f"  ICE61: {';'.join(secure)} secure; a newer version stops the install with: {messages[0]}")
    return [f"{package}: {problem}" for problem in found]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    faults = problems(sys.argv[1])
    for fault in faults:
        print(f"  FAILED: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)
