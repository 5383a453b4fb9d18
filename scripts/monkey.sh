#!/usr/bin/env bash
# The monkey: the desktop program, built under AddressSanitizer and UndefinedBehaviorSanitizer,
# played for SECONDS (180 unless given) with random input from SEED (a new one unless given) in
# Xvfb under the openbox window manager, with a sound server. grbmonkey watches it the whole
# time: the program lives, its main window answers within a second, its memory does not grow,
# Saved.cfg and Config.ini always read back valid, the display mode is the desktop's again at
# the end; this script adds that no sanitizer reported anything. The same seed replays the same
# input (timing aside).
#
# bash scripts/monkey.sh [SECONDS] [SEED]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/sanitized.sh"

seconds="${1:-180}"
seed="${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
if ! [[ "$seconds" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]]; then
    echo "usage: bash scripts/monkey.sh [SECONDS] [SEED] (whole numbers)" >&2
    exit 2
fi

if [ -z "${GRB_MONKEY_BUILT:-}" ]; then
    build_sanitized grubbleton grubbleton-media grbmodeguard grb_media grbmonkey
fi

# The last run's action log, the program's messages and any screenshot stay in the build.
out="$SANITIZE_BUILD/monkey"
rm -rf "$out"
mkdir -p "$out/reports"
scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "${WINDOW_MANAGER_PID:-}" ]; then
        kill "$WINDOW_MANAGER_PID" 2>/dev/null || true
    fi
    if [ -n "${SOUND_SERVER_PID:-}" ]; then
        stop_sound_server
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    rm -rf "$scratch" "${GAME_FOLDER:-}"
}
trap cleanup EXIT

# A fresh copy of the program with its Media folder (the player's files are kept there), and a
# home of its own.
BUILD="$SANITIZE_BUILD" copy_game
export HOME="$scratch/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
rm -f "$GAME_FOLDER/Media/Saved.cfg"

# A display of its own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
if ! [ -s "$scratch/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$out/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(cat "$scratch/display")"
start_window_manager
start_sound_server

export GRB_SANITIZER_LOGS="$out/reports"
# A small quarantine for freed memory, and small caches of it per thread: the resident memory
# varies by up to the quarantine's size with what it holds, and grbmonkey allows that much on top
# of its margin (a run of the plain build stays within a few MiB instead).
export GRB_EXTRA_ASAN_OPTIONS="quarantine_size_mb=16:thread_local_quarantine_size_kb=64${GRB_EXTRA_ASAN_OPTIONS:+:$GRB_EXTRA_ASAN_OPTIONS}"
sanitizer_options

echo "== monkey: $seconds s, seed $seed (bash scripts/monkey.sh $seconds $seed replays it), display $DISPLAY"
status=0
"$SANITIZE_BUILD/bin/grbmonkey" --seconds "$seconds" --seed "$seed" \
    --player-folder "$GAME_FOLDER/Media" --log "$out/actions.log" --shots "$out" \
    -- "$GAME_FOLDER/grubbleton" 2>"$out/program.log" || status=$?

reported=0
no_sanitizer_reports "$out/reports" --tracer-crashes-apart || reported=1
if [ "$status" -ne 0 ] && [ "$reported" -eq 0 ] && tracer_crashed "$out/reports"; then
    # Only the sanitizer's runtime failed: the caller may run the monkey once more.
    echo "monkey: LeakSanitizer's tracer crashed and nothing else was reported (seed $seed)"
    exit "$TRACER_CRASH_STATUS"
fi
if [ "$reported" -ne 0 ]; then
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "monkey FAILED (seed $seed); the log of its actions and the program's messages are in $out"
    tail -n 30 "$out/program.log"
fi
exit "$status"
