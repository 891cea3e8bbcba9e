# Installs the Debian packages a command needs, or says how to.
# Sourced by the other scripts: require_packages NAME...
require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# What building the native program needs.
NATIVE_PACKAGES=(cmake ninja-build g++ libc6-dev)
# What building Kelvask.exe needs, and running it here.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64 wine wine64)
# What building for ARM Linux needs, and running the builds here.
ARM_PACKAGES=(g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user)
