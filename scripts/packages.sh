# Installs the Debian packages a command needs, or says how to.
# Sourced by the other scripts: require_packages NAME...
# A NAME may carry an architecture (wine32:i386); its architecture is added
# to dpkg's first.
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
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    for architecture in "${architectures[@]}"; do
        dpkg --add-architecture "$architecture"
    done
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building the native program needs.
NATIVE_PACKAGES=(cmake ninja-build g++ libc6-dev)
# What building Kelvask.exe for 64-bit Windows needs, and running it here.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64)
# What building it for 32-bit Windows needs, and running it here: Debian's
# 32-bit Wine, only where this machine's kernel runs 32-bit x86 code (the
# 32-bit tests are skipped elsewhere, and say why).
WINDOWS_X86_PACKAGES=(g++-mingw-w64-i686)
if "$(dirname "${BASH_SOURCE[0]}")/runs-i386"; then
    WINDOWS_X86_PACKAGES+=(wine32:i386)
fi
# What building for ARM Linux needs, and running the builds here.
ARM_PACKAGES=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user)
# What packing and checking the release files needs: the archivers,
# dpkg-shlibdeps with the C library's symbols for each packaged processor,
# lintian, and man for the installed page.
RELEASE_PACKAGES=(binutils zip unzip dpkg-dev lintian man-db libc6:arm64 libc6:armhf)
