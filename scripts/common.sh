#!/usr/bin/env bash
# Shared set-up for the play and test scripts: installs missing Debian packages, then
# configures and builds the project into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${GRB_BUILD_DIR:-$ROOT/build}"

# Packages every build needs, and those the tests need besides.
GRB_PACKAGES=(cmake g++ make pkg-config libgtest-dev qt6-base-dev qt6-multimedia-dev
    libfluidsynth-dev libasound2-dev timgm6mb-soundfont libx11-dev libxrandr-dev
    fonts-dejavu-core)
GRB_TEST_PACKAGES=(xvfb xauth xdotool x11-apps time libbenchmark-dev)

install_packages() {
    local missing=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return
    fi
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures build/ and builds the given targets (everything when none are given).
configure_and_build() {
    cmake -S "$ROOT" -B "$BUILD" -DGRB_WERROR=ON
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake --build "$BUILD" -j"$(nproc)" "${targets[@]}"
}
