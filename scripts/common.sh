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
# A Wayland session shows the game natively.
GRB_PACKAGES+=(qt6-wayland)
# Building and checking the Debian package (scripts/package.sh, run by the tests too), and the
# window manager the installed game is tried under.
GRB_PACKAGING_PACKAGES=(dpkg-dev file fakeroot lintian desktop-file-utils appstream)
GRB_TEST_PACKAGES+=("${GRB_PACKAGING_PACKAGES[@]}" openbox)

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

# In a display: copies the built program with its Media folder into a new folder, starts it
# (extra environment may be given as NAME=VALUE arguments), waits for the main window after the
# intro, and starts level 1 with Ctrl+F9 and Enter. Sets GAME_PID and GAME_FOLDER.
start_game_level1() {
    GAME_FOLDER="$(mktemp -d)"
    cp "$BUILD/bin/grubbleton" "$BUILD/bin/grbmodeguard" "$GAME_FOLDER/"
    cp -r "$BUILD/bin/Media" "$GAME_FOLDER/"
    env "$@" "$GAME_FOLDER/grubbleton" >/dev/null 2>&1 &
    GAME_PID=$!
    # The intro plays in the splash window; the main window is the visible one afterwards.
    local window=""
    for _ in $(seq 300); do
        window="$(xdotool search --onlyvisible --name 'VelgaNorK Grubbleton' 2>/dev/null | head -1 || true)"
        if [ -n "$window" ] && xdotool getwindowgeometry "$window" | grep -q 638x505; then
            break
        fi
        sleep 0.1
    done
    sleep 2  # the fade-in
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool mousemove 300 300 key ctrl+F9
    sleep 1
    xdotool key Return
}

# CPU time used so far by a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
