# What the installer tests read of a Wine prefix, and how they name a file
# to Windows; sourced by check-windows-installer and check-both-installers.
# shellcheck shell=bash
registry=$(dirname "${BASH_SOURCE[0]}")/wine_registry.py

# made_prefix PREFIX: a prefix of its own for a step, when there is none
# yet: a copy of the pristine one the fixture WinePrefix.Pristine makes
# once a run (KELVASK_PRISTINE_PREFIX), which takes seconds where Wine takes
# a quarter of a minute to make a prefix. Without it, Wine makes the prefix
# when it is first used.
made_prefix() {
    if [ ! -e "$1" ] && [ -d "${KELVASK_PRISTINE_PREFIX:-}/drive_c" ]; then
        cp -a "$KELVASK_PRISTINE_PREFIX" "$1"
    fi
}

windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# The system PATH, and the Add/Remove Programs entries named Kelvask (each
# value NAME=VALUE, or given NAME, that value alone), from the prefix's
# registry file.
system_path() {
    "$KELVASK_PYTHON" "$registry" path "$1"
}
uninstall_entries() {
    "$KELVASK_PYTHON" "$registry" uninstall "$@"
}

# The files of Kelvask's in the prefix (but Windows Installer's own copies
# of the packages), relative to it.
kelvask_files() {
    (cd "$1" && find drive_c -iname '*kelvask*' ! -path '*/windows/Installer/*' | sort)
}

# What Wine's menu builder would have put of Kelvask's into this machine's
# own desktop menus (it is off: scripts/wine-environment), one a line.
menu_entries() {
    # Folders that are not there hold nothing.
    { find "$HOME/.local/share" "$HOME/.config/menus" -iname '*kelvask*' 2>/dev/null || true; } | sort
}
