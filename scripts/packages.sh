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

# Reading the list of platforms needs CMake itself.
require_packages cmake

# The platforms: the configure presets that say how their programs run here
# (KELVASK_RUNNER), in the order the presets file gives them.
platforms() {
    local preset
    for preset in $(cmake --list-presets=configure | sed -n 's/^  "\([^"]*\)".*/\1/p'); do
        [ -n "$(platform_fact "$preset" KELVASK_RUNNER)" ] && echo "$preset"
    done
    return 0
}

# platform_fact PRESET NAME: the value the preset gives the cache variable
# NAME, empty when it gives none.
platform_fact() {
    cmake --preset "$1" -N | sed -n "s/^  $2\(:[A-Z]*\)\?=\"\(.*\)\"\$/\2/p"
}

# The released platforms: those with an archive name.
released_platforms() {
    local preset
    for preset in $(platforms); do
        [ -n "$(platform_fact "$preset" KELVASK_ARCHIVE_NAME)" ] && echo "$preset"
    done
    return 0
}

# Whether this machine's kernel runs 32-bit x86 code.
runs_i386() {
    "$(dirname "${BASH_SOURCE[0]}")/runs-i386" >/dev/null 2>&1
}

# platform_runs_here PRESET: whether this machine runs the platform's
# programs; when not, prints why. A platform that needs 32-bit x86 packages
# (:i386) needs a kernel that runs 32-bit x86 code and those packages.
platform_runs_here() {
    local package
    for package in $(platform_fact "$1" KELVASK_DEBIAN_PACKAGES); do
        [ "${package%:i386}" != "$package" ] || continue
        if ! runs_i386; then
            echo "this kernel runs no 32-bit x86 code (scripts/runs-i386)"
            return 1
        fi
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$package is not installed"
            return 1
        fi
    done
    return 0
}

# platform_packages PRESET...: the Debian packages those platforms need to
# build and run here. A 32-bit x86 package (:i386) is left out where this
# kernel runs no 32-bit x86 code; those tests are skipped and say why.
platform_packages() {
    local preset package
    for preset in "$@"; do
        for package in $(platform_fact "$preset" KELVASK_DEBIAN_PACKAGES); do
            if [ "${package%:i386}" != "$package" ] && ! runs_i386; then
                continue
            fi
            echo "$package"
        done
    done | sort -u
}

# run_against_unit PRESET PROGRAM REPORT: runs a program of the platform
# (a path, or a command on PATH) against the simulated unit of its build,
# from the checkout's top folder; the report goes to the file REPORT (a
# whole path). The bare name finds the unit: Windows in the current folder
# (never beside the program), Linux through LD_LIBRARY_PATH, under the
# emulator the build names.
run_against_unit() {
    local preset=$1 program=$2 report=$3
    local top=$PWD unit=$PWD/build/$preset/simulated_unit/full
    if [ "$(platform_fact "$preset" KELVASK_RUNNER)" = wine ]; then
        (cd "$unit" && "$top/scripts/wine-prefix" "$top/build/wine-prefix-release" wine "$program" >"$report")
        return
    fi
    local emulator=()
    if [ -f "build/$preset/emulator.txt" ]; then
        mapfile -t emulator <"build/$preset/emulator.txt"
    fi
    (cd "$(dirname "$report")" && LD_LIBRARY_PATH=$unit "${emulator[@]}" "$program" >"$report")
}

# runs_as_built PRESET PROGRAM: whether PROGRAM writes what the build's own
# program writes against the simulated unit, a whole successful run, and
# ends with status 0. Prints the banner's build line; says on standard error
# what is off.
runs_as_built() {
    local preset=$1 program=$2 folder status=0 off=0
    local built=$PWD/build/$preset/Kelvask
    [ -f "$built" ] || built=$built.exe
    folder=$(mktemp -d)
    run_against_unit "$preset" "$built" "$folder/built-report" || true
    run_against_unit "$preset" "$program" "$folder/report" || status=$?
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

# What the checks of the code and the tests need, beyond the platforms.
TEST_PACKAGES=(git libgtest-dev tmux clang libclang-rt-14-dev clang-format clang-tidy cppcheck hyperfine strace gcc
    xvfb xdotool imagemagick)
# What packing and checking the release files needs: the archivers, dpkg's
# tools and lintian, rpm's tools and rpmlint, man for the installed page,
# wixl and msitools for the Windows Installer packages (faketime gives
# them the commit's date), jsonschema for the winget manifests, and the
# signers and their verifiers (osslsigncode, gpg, minisign, openssl).
RELEASE_PACKAGES=(binutils gzip zip unzip dpkg-dev lintian man-db rpm rpmlint wixl msitools faketime
    python3-jsonschema python3-yaml osslsigncode gpg gpgv minisign openssl)
