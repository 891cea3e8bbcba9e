# shellcheck shell=bash
# Installs the Debian packages a command needs, or says how to; and reads
# the list of platforms (CMakePresets.json) for what each one needs.
# Sourced by the other scripts.

# require_packages NAME...
# A NAME may carry an architecture (wine32:i386); its architecture is added
# to dpkg's first. When apt fails, its own words are shown.
require_packages() {
    local missing=() architectures=()
    local package architecture
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
            architecture=${package#*:}
            if [ "$architecture" != "$package" ] && [ "$architecture" != "$(dpkg --print-architecture)" ] &&
                ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
                architectures+=("$architecture")
            fi
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        for architecture in "${architectures[@]}"; do
            echo "  sudo dpkg --add-architecture $architecture" >&2
        done
        echo "  sudo apt-get -o DPkg::Lock::Timeout=$APT_LOCK_WAIT update && sudo apt-get -o DPkg::Lock::Timeout=$APT_LOCK_WAIT install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    for architecture in "${architectures[@]}"; do
        dpkg --add-architecture "$architecture"
    done
    export DEBIAN_FRONTEND=noninteractive
    apt_quietly update
    apt_quietly install -y --no-install-recommends "${missing[@]}"
    # What runs here may have changed with what was installed.
    if [ -n "${PLATFORM_TABLE+set}" ]; then
        read_platforms
    fi
}

# rpm_file PACKAGE RPM-ARGUMENT...: rpm with a package file. rpm expands a
# package's name as a shell expands words, so a quote in its path (a
# user's "Jürgen's" folder) is lost and the file not found; a package read
# from standard input has no name to expand.
rpm_file() {
    local package=$1
    shift
    rpm "$@" /dev/stdin <"$package"
}

# How long apt-get waits for another apt (an unattended upgrade at a new
# machine's first boot, say) to let go of its lock, in seconds.
APT_LOCK_WAIT=900

# Runs apt-get, waiting for apt's lock; its output is shown only when it
# fails, with its status.
apt_quietly() {
    local log status=0
    log=$(mktemp)
    if fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
        echo "Another apt holds its lock: waiting for it, at most $((APT_LOCK_WAIT / 60)) minutes ..." >&2
    fi
    apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT" "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "apt-get $* failed with exit status $status" >&2
    fi
    rm -f "$log"
    return "$status"
}

# The checkout's top folder, whole: the functions below are also called
# from other folders.
KELVASK_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The list of platforms (CMakePresets.json) as the table
# cmake/platforms.cmake prints: a line a platform, its facts separated by
# tabs in this order, a list's items by ";". A script that asks of the
# platforms reads it once, first (reading it needs CMake itself); the
# functions below read it themselves when it has not been read.
PLATFORM_FACTS=(NAME RUNNER PACKAGES ARCHIVE_NAME DEBIAN_ARCH RPM_ARCH OS CPU EMULATOR WHY_NOT_HERE)
read_platforms() {
    require_packages cmake
    PLATFORM_TABLE=$(cmake -P "$KELVASK_TOP/cmake/platforms.cmake") || {
        echo "cannot read the list of platforms (cmake -P cmake/platforms.cmake)" >&2
        exit 1
    }
}
platform_table() {
    [ -n "${PLATFORM_TABLE+set}" ] || read_platforms
    echo "$PLATFORM_TABLE"
}

# The platforms, in the order the presets file gives them.
platforms() {
    platform_table | cut -f 1
}

# platform_fact PRESET FACT: one of PLATFORM_FACTS of the platform; empty
# when it has none.
platform_fact() {
    local column line
    for column in "${!PLATFORM_FACTS[@]}"; do
        if [ "${PLATFORM_FACTS[$column]}" = "$2" ]; then
            # cut, not read: read takes two tabs in a row (an empty fact)
            # for one.
            while IFS= read -r line; do
                if [ "${line%%$'\t'*}" = "$1" ]; then
                    cut -f $((column + 1)) <<<"$line"
                fi
            done < <(platform_table)
            return 0
        fi
    done
    echo "platform_fact: no fact $2" >&2
    return 1
}

# The released platforms: those with an archive name.
released_platforms() {
    local preset
    for preset in $(platforms); do
        if [ -n "$(platform_fact "$preset" ARCHIVE_NAME)" ]; then
            echo "$preset"
        fi
    done
}

# Whether this machine's kernel runs 32-bit x86 code.
runs_i386() {
    "$KELVASK_TOP/scripts/runs-i386" >/dev/null 2>&1
}

# platform_runs_here PRESET: whether this machine runs the platform's
# programs; when not, prints why. The rule is cmake/platforms.cmake's, the
# one the tests follow.
platform_runs_here() {
    local why
    why=$(platform_fact "$1" WHY_NOT_HERE)
    [ -z "$why" ] && return 0
    echo "$why"
    return 1
}

# platform_packages PRESET...: the Debian packages those platforms need to
# build and run here. A 32-bit x86 package (:i386) is left out where this
# kernel runs no 32-bit x86 code; those tests are skipped and say why.
platform_packages() {
    local preset package packages
    for preset in "$@"; do
        IFS=';' read -r -a packages <<<"$(platform_fact "$preset" PACKAGES)"
        for package in "${packages[@]}"; do
            if [ "${package%:i386}" != "$package" ] && ! runs_i386; then
                continue
            fi
            echo "$package"
        done
    done | sort -u
}

# What the benchmark needs beyond this machine's platform: the C floor's
# compiler, hyperfine and strace.
BENCH_PACKAGES=(gcc hyperfine strace)
# What the checks of the code and the tests need, beyond the platforms and
# the benchmark: Chromium shows kelvask-verdict's page, LibreOffice opens its
# table, shellcheck reads the scripts.
# shellcheck disable=SC2034 # read by the scripts that source this file
TEST_PACKAGES=(git libgtest-dev tmux clang libclang-rt-14-dev clang-format clang-tidy cppcheck
    "${BENCH_PACKAGES[@]}" xvfb xdotool imagemagick chromium libreoffice-calc-nogui shellcheck)
# What packing and checking the release files needs: the archivers, dpkg's
# tools and lintian, rpm's tools and rpmlint, man for the installed page,
# wixl and msitools for the Windows Installer packages (faketime gives
# them the commit's date), jsonschema for the winget manifests, and the
# signers and their verifiers (osslsigncode, gpg, minisign, openssl).
# shellcheck disable=SC2034 # read by the scripts that source this file
RELEASE_PACKAGES=(binutils gzip zip unzip dpkg-dev lintian man-db rpm rpmlint wixl msitools faketime
    python3-jsonschema python3-yaml osslsigncode gpg gpgv minisign openssl)
