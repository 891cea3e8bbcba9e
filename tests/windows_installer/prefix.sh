# What the installer tests read of a Wine prefix, and how they name a file
# to Windows; sourced by check-windows-installer and check-both-installers.
# shellcheck shell=bash

windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

# The system PATH as the prefix's registry file holds it (each backslash
# doubled).
system_path() {
    sed -n 's/^"PATH"=str(2):"\(.*\)"$/\1/p' "$1/system.reg" | head -n 1
}

# The files of Kelvask's in the prefix (but Windows Installer's own copies
# of the packages), relative to it.
kelvask_files() {
    find "$1/drive_c" -iname '*kelvask*' ! -path '*/windows/Installer/*' | sed "s|^$1/||" | sort
}

# What Wine's menu builder would have put of Kelvask's into this machine's
# own desktop menus (it is off: scripts/wine-environment), one a line.
menu_entries() {
    # Folders that are not there hold nothing.
    { find "$HOME/.local/share" "$HOME/.config/menus" -iname '*kelvask*' 2>/dev/null || true; } | sort
}
