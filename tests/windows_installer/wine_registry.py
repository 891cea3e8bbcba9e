"""Reads what the installer tests need of a Wine prefix's machine registry
(its file system.reg): the system PATH, and the Add/Remove Programs
entries of the installed packages.

    wine_registry.py path PREFIX
    wine_registry.py uninstall PREFIX [VALUE]

path prints the system PATH. uninstall prints each Add/Remove Programs
entry named Kelvask as lines NAME=VALUE (DisplayName, DisplayVersion,
Publisher, InstallLocation), an empty line after each; given VALUE, only
that value of each entry, one a line.

system.reg holds a key a section, "[Path\\\\To\\\\Key] <time>", then its
values, "name"=type:"text" with each backslash and quote escaped.
"""
import pathlib
import re
import sys

# The 32-bit packages' entries stand under Wow6432Node.
UNINSTALL = "\\windows\\currentversion\\uninstall\\"
SHOWN = ("DisplayName", "DisplayVersion", "Publisher", "InstallLocation")
VALUE = re.compile(r'^"((?:[^"\\]|\\.)*)"=(?:str\(\d\):)?"((?:[^"\\]|\\.)*)"$')


def unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def keys(prefix):
    """Each key's path and its string values."""
    found = {}
    values = None
    for line in (pathlib.Path(prefix) / "system.reg").read_text(errors="replace").splitlines():
        if line.startswith("["):
            values = found.setdefault(unescape(line[1:line.rindex("]")]), {})
        elif values is not None and (match := VALUE.match(line)):
            values[unescape(match.group(1))] = unescape(match.group(2))
    return found


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "path":
        environment = keys(arguments[1]).get(
            "System\\CurrentControlSet\\Control\\Session Manager\\Environment", {})
        print(environment.get("PATH", ""))
        return 0
    if len(arguments) in (2, 3) and arguments[0] == "uninstall":
        for path, values in keys(arguments[1]).items():
            if UNINSTALL in path.lower() and values.get("DisplayName") == "Kelvask":
                if len(arguments) == 3:
                    print(values.get(arguments[2], ""))
                else:
                    print("".join(f"{name}={values[name]}\n" for name in SHOWN if name in values))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
