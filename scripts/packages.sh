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

# Reading the list of platforms needs CMake itself.
require_packages cmake

# The list of platforms (CMakePresets.json), read once, as the table
# cmake/platforms.cmake prints: a line a platform, its facts separated by
# tabs in this order, a list's items by ";".
PLATFORM_FACTS=(NAME RUNNER PACKAGES ARCHIVE_NAME DEBIAN_ARCH RPM_ARCH OS CPU EMULATOR WHY_NOT_HERE)
read_platforms() {
    PLATFORM_TABLE=$(cmake -P "$KELVASK_TOP/cmake/platforms.cmake") || {
        echo "cannot read the list of platforms (cmake -P cmake/platforms.cmake)" >&2
        exit 1
    }
}
read_platforms

# The platforms, in the order the presets file gives them.
platforms() {
    cut -f 1 <<<"$PLATFORM_TABLE"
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
            done <<<"$PLATFORM_TABLE"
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

# build_fact BUILD NAME: a fact the build in folder BUILD wrote of itself
# (see the end of CMakeLists.txt); fails when the build has not written it.
build_fact() {
    local line
    # Split at the first "=", as scripts/wine-prefix reads its list: read
    # with IFS== would drop an "=" that ends the value.
    while IFS= read -r line; do
        if [ "${line%%=*}" = "$2" ]; then
            echo "${line#*=}"
            return 0
        fi
    done <"$1/build-facts"
    echo "build_fact: $1/build-facts has no $2" >&2
    return 1
}

# members BUILD COMPONENT [PREFIX]: the files the install rules put into
# the component's packages (MEMBERS_<component>), one a line, each after
# PREFIX.
members() {
    local member list
    list=$(build_fact "$1" "MEMBERS_$2") || return 1
    for member in $list; do
        echo "${3:-}$member"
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

# run_against_unit PRESET PROGRAM [ARGUMENT...]: runs a program of the
# platform (a path, or a command on PATH) against the simulated unit of its
# build, under the emulator its toolchain names (qemu-user, or Wine through
# scripts/wine-prefix); the report goes to standard output. The bare name
# finds the unit: on Windows in the current folder, which is the unit's
# (never beside the program), on Linux through LD_LIBRARY_PATH. The one way
# every script runs a program against the unit.
run_against_unit() {
    local preset=$1 program=$2
    shift 2
    local unit=$KELVASK_TOP/build/$preset/simulated_unit/full emulator
    IFS=';' read -r -a emulator <<<"$(platform_fact "$preset" EMULATOR)"
    # A relative path is the caller's, not the unit folder's.
    [[ $program != */* || $program == /* ]] || program=$PWD/$program
    (cd "$unit" && LD_LIBRARY_PATH=$unit "${emulator[@]}" "$program" "$@")
}

# built_kelvask PRESET: the platform's own build of Kelvask (Kelvask.exe on
# Windows).
built_kelvask() {
    local built=$KELVASK_TOP/build/$1/Kelvask
    [ -f "$built" ] || built=$built.exe
    echo "$built"
}

# runs_as_built PRESET PROGRAM: whether PROGRAM writes what the build's own
# program writes against the simulated unit, a whole successful run, and
# ends with status 0. Prints the banner's build line; says on standard error
# what is off.
runs_as_built() {
    local preset=$1 program=$2 folder status=0 off=0
    local built
    built=$(built_kelvask "$preset")
    folder=$(mktemp -d)
    (cd "$folder" && run_against_unit "$preset" "$built" >built-report) || true
    (cd "$folder" && run_against_unit "$preset" "$program" >report) || status=$?
    if [ "$status" -ne 0 ]; then
        echo "exit status $status" >&2
        off=1
    fi
    if ! cmp -s "$folder/report" "$folder/built-report"; then
        echo "it writes otherwise than its build:" >&2
        diff <(cat -A "$folder/built-report") <(cat -A "$folder/report") >&2 || true
        off=1
    fi
    if ! tail -n 1 "$folder/report" | grep -q $'^Close handle:    0\r$'; then
        echo "not a whole successful run" >&2
        off=1
    fi
    head -n 2 "$folder/report" | tail -n 1 | tr -d '\r'
    rm -rf "$folder"
    return "$off"
}

# verdict_runs PRESET PROGRAM: whether PROGRAM, a kelvask-verdict of the
# platform, reads the report of the build's own Kelvask from standard input
# as a success and ends with status 0. Prints what it said.
verdict_runs() {
    local preset=$1 program=$2 folder said status=0
    local built
    built=$(built_kelvask "$preset")
    folder=$(mktemp -d)
    (cd "$folder" && run_against_unit "$preset" "$built" >report) || true
    said=$(cd "$folder" && run_against_unit "$preset" "$program" - <report) || status=$?
    rm -rf "$folder"
    echo "$said"
    [ "$status" -eq 0 ] && [ "$said" = "-: success" ]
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
