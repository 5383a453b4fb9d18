#!/usr/bin/env bash
# Measures the game in play with the player idle: CPU use of the real program over 30 s in
# Xvfb, and how soon after five seconds of running time a dug hole refills.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_TO_MEASURE="${1:-30}"

measure() {
    local work
    work="$(mktemp -d)"
    cp "$BUILD/bin/grubbleton" "$work/"
    cp -r "$BUILD/bin/Media" "$work/"
    "$work/grubbleton" &
    local pid=$!
    local window=""
    for _ in $(seq 100); do
        window="$(xdotool search --name 'VelgaNorK Grubbleton' 2>/dev/null | head -1 || true)"
        [ -n "$window" ] && break
        sleep 0.2
    done
    sleep 3  # the fade-in
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool mousemove 300 300 key ctrl+F9
    sleep 1
    xdotool key Return
    sleep 2
    local ticks_per_second before after
    ticks_per_second="$(getconf CLK_TCK)"
    before="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
    sleep "$SECONDS_TO_MEASURE"
    after="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
    awk -v used="$((after - before))" -v hz="$ticks_per_second" -v s="$SECONDS_TO_MEASURE" \
        'BEGIN { printf "idle in play: %.2f%% of one core over %d s\n", 100 * used / hz / s, s }'
    "$BUILD/bin/grbprobe" 5
}

if [ "${GRB_INSIDE_DISPLAY:-}" = 1 ]; then
    measure
else
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
    configure_and_build grubbleton grbprobe grb_media
    GRB_INSIDE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$SECONDS_TO_MEASURE"
fi
