#!/usr/bin/env bash
# Shared set-up for the play and test scripts: installs missing Debian packages, then
# configures and builds the project into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${GRB_BUILD_DIR:-$ROOT/build}"

# Packages every build needs, and those the tests need besides.
GRB_PACKAGES=(cmake ninja-build g++ make pkg-config libgtest-dev qt6-base-dev qt6-multimedia-dev
    libfluidsynth-dev libpulse-dev libasound2-dev timgm6mb-soundfont libx11-dev libxrandr-dev
    fonts-dejavu-core fonts-comic-neue fonts-fantasque-sans)
# The media module quiets FFmpeg's log, in the libavutil Qt Multimedia's FFmpeg backend uses.
GRB_PACKAGES+=(libavutil-dev)
GRB_TEST_PACKAGES=(xvfb xauth xdotool x11-apps time libbenchmark-dev pulseaudio pulseaudio-utils
    openbox x11-utils)
# The monkey sends its keys and clicks through the X test extension (scripts/monkey.sh).
GRB_TEST_PACKAGES+=(libxtst-dev)
# Full screen on a Wayland desktop: a headless compositor, its screenshots and typed keys, and
# the pictures compared.
GRB_TEST_PACKAGES+=(sway grim wtype imagemagick)
# Game controllers through SDL 2's game controller API (the build leaves them out without it).
GRB_PACKAGES+=(libsdl2-dev)
# A Wayland session shows the game natively.
GRB_PACKAGES+=(qt6-wayland)
# Qt's translation tools: the build turns translations into the game's .qm files, and the tests
# check that every text the player reads is found by them.
GRB_PACKAGES+=(qt6-l10n-tools)
# Qt's own texts in Russian: the file dialogs, the standard buttons, Qt's error messages.
GRB_PACKAGES+=(qt6-translations-l10n)
# The game in a browser (scripts/web.sh): Emscripten compiles the core, Opus encodes the music
# the desktop game's synthesizer renders; its tests drive Debian's Chromium from Node.js.
GRB_WEB_PACKAGES=(emscripten opus-tools python3)
GRB_WEB_TEST_PACKAGES=(chromium nodejs)
# The page's tests' browser driver: puppeteer-core from npm (tests/web/package.json) in
# build-web/driver, with Chromium and Node.js from Debian. Sets WEB_DRIVER_MODULES.
prepare_web_driver() {
    install_packages "${GRB_WEB_TEST_PACKAGES[@]}"
    # Debian's npm, where the Node.js installed does not bring its own.
    command -v npm >/dev/null || install_packages npm
    local driver="$ROOT/build-web/driver"
    mkdir -p "$driver"
    cp "$ROOT/tests/web/package.json" "$driver/"
    [ -d "$driver/node_modules/puppeteer-core" ] ||
        (cd "$driver" && npm install --no-audit --no-fund --silent)
    WEB_DRIVER_MODULES="$driver/node_modules"
}
# Building and checking the Debian package (scripts/package.sh, run by the tests too).
GRB_PACKAGING_PACKAGES=(dpkg-dev file fakeroot lintian desktop-file-utils appstream)
GRB_TEST_PACKAGES+=("${GRB_PACKAGING_PACKAGES[@]}")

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
# A build folder configured with another generator (older builds used make) is configured
# afresh: CMake refuses to change a folder's generator.
use_ninja_in() {
    if grep -qs '^CMAKE_GENERATOR:INTERNAL=' "$1/CMakeCache.txt" &&
        ! grep -qs '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
        rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
    fi
}

configure_and_build() {
    use_ninja_in "$BUILD"
    cmake --preset default -S "$ROOT" -B "$BUILD"
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake --build "$BUILD" -j"$(nproc)" "${targets[@]}"
}

# A size of the game's windows at 1× by its name in ui/metrics/WindowMetrics.h (kMainWidth,
# kMainHeight, kMessageWidth, ...), where the windows take it from.
window_metric() {
    local value
    value="$(sed -n "s/^inline constexpr int $1 = \([0-9]*\);.*/\1/p" \
        "$ROOT/ui/metrics/WindowMetrics.h")"
    if [ -z "$value" ]; then
        echo "no window size $1 in ui/metrics/WindowMetrics.h" >&2
        return 1
    fi
    echo "$value"
}

# In a display: copies the built program with its Media folder into a new folder, starts it
# (extra environment may be given as NAME=VALUE arguments), waits for the main window after the
# intro, and starts level 1 with Ctrl+F9 and Enter. Sets GAME_PID and GAME_FOLDER.
start_game_level1() {
    copy_game
    start_copied_game "$@"
}

# Copies the built program with its module, its watcher and its Media folder into a new folder.
# Sets GAME_FOLDER.
copy_game() {
    GAME_FOLDER="$(mktemp -d)"
    cp "$BUILD/bin/grubbleton" "$BUILD/bin/grbmodeguard" "$BUILD/bin/grubbleton-media.so" \
        "$GAME_FOLDER/"
    cp -r "$BUILD/bin/Media" "$GAME_FOLDER/"
}

# Starts the copied game without its intro (extra environment as NAME=VALUE arguments), waits
# for its main window and starts level 1. Sets GAME_PID.
start_copied_game() {
    env "$@" "$GAME_FOLDER/grubbleton" --skip-intro >/dev/null 2>&1 &
    GAME_PID=$!
    # The main window has its full size once it shows its menus, and takes input once it has
    # faded in: find it, focus it and press Ctrl+F9 until the ready message shows.
    local size tries window
    size="$(window_metric kMainWidth)x$(window_metric kMainHeight)"
    for tries in $(seq 60); do
        for window in $(xdotool search --onlyvisible --name '^VelgaNorK Grubbleton$' 2>/dev/null); do
            if xdotool getwindowgeometry "$window" 2>/dev/null | grep -q "$size"; then
                timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
                xdotool mousemove 300 300 key ctrl+F9
                if wait_for_message 10; then
                    xdotool key Return
                    return 0
                fi
            fi
        done
        sleep 0.5
    done
    echo "the ready message did not show after $tries tries" >&2
    return 1
}

# Waits until one of the game's message windows is shown (for up to the tenths of a second
# given, 10 s by default). Found by its class and then its title: xdotool's search by name alone
# misses a window the window manager has just framed.
wait_for_message() {
    local window
    for _ in $(seq "${1:-100}"); do
        for window in $(xdotool search --onlyvisible --class grubbleton 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window" 2>/dev/null)" = Grubbleton ]; then
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# LeakSanitizer's own tracer thread can crash at a process's exit before it has looked at any
# memory ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error"): a fault
# of the sanitizer's runtime, not of the program, and no report of anything. True when the
# file holds that crash and nothing else a sanitizer reports; the scripts that meet it name it
# and run what failed once more.
is_tracer_crash() {
    grep -q "Tracer caught signal" "$1" &&
        grep -q "LeakSanitizer has encountered a fatal error" "$1" &&
        ! grep -qE "ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:" "$1"
}

# CPU time used so far by a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Starts a private PulseAudio server with one null sink, in a new folder of its own, and points
# the programs started afterwards at it (PULSE_SERVER). Sets SOUND_SERVER_PID and SOUND_FOLDER.
start_sound_server() {
    SOUND_FOLDER="$(mktemp -d)"
    HOME="$SOUND_FOLDER" XDG_RUNTIME_DIR="$SOUND_FOLDER" pulseaudio -n --daemonize=no \
        --exit-idle-time=-1 --use-pid-file=no --system=no --log-target=stderr \
        --load="module-null-sink sink_name=grb_sink" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$SOUND_FOLDER/native" \
        2>"$SOUND_FOLDER/server.log" &
    SOUND_SERVER_PID=$!
    export PULSE_SERVER="unix:$SOUND_FOLDER/native"
    for _ in $(seq 100); do
        if pactl info >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "The sound server did not start:" >&2
    cat "$SOUND_FOLDER/server.log" >&2
    return 1
}

stop_sound_server() {
    kill "$SOUND_SERVER_PID" 2>/dev/null || true
    wait "$SOUND_SERVER_PID" 2>/dev/null || true
    rm -rf "$SOUND_FOLDER"
    unset PULSE_SERVER
}

# In a display: starts the openbox window manager, as a desktop has one. Sets
# WINDOW_MANAGER_PID.
start_window_manager() {
    openbox >/dev/null 2>&1 &
    WINDOW_MANAGER_PID=$!
    for _ in $(seq 50); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
            return 0
        fi
        sleep 0.1
    done
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# Start-up time in a display: the first painted window of the copied game (in FOLDER) and of
# the least Qt Widgets program, alternately, RUNS times each; prints the medians and their ratio.
measure_startup() {
    local runs="$1" folder="$2" game minimal
    game="$(mktemp)"
    minimal="$(mktemp)"
    for _ in $(seq "$runs"); do
        "$BUILD/bin/grbfirstwindow" "$BUILD/bin/grbminimalwindow" 2>/dev/null |
            awk '{print $5}' >>"$minimal"
        "$BUILD/bin/grbfirstwindow" "$folder/grubbleton" 2>/dev/null | awk '{print $5}' >>"$game"
    done
    awk -v g="$(median <"$game")" -v m="$(median <"$minimal")" -v runs="$runs" 'BEGIN {
        printf "first window on the screen: game %.1f ms, minimal Qt Widgets program %.1f ms, ratio %.2f (medians of %d runs each; target at most 1.25)\n", g, m, g / m, runs
    }'
    rm -f "$game" "$minimal"
}
