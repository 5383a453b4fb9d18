#!/usr/bin/env bash
# Measures the game in play with the player idle: CPU use of the real program over 30 s in
# Xvfb, and how soon after five seconds of running time a dug hole refills.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_TO_MEASURE="${1:-30}"

measure() {
    start_game_level1
    local pid=$GAME_PID work=$GAME_FOLDER
    sleep 2
    local ticks_per_second before after
    ticks_per_second="$(getconf CLK_TCK)"
    before="$(cpu_ticks "$pid")"
    sleep "$SECONDS_TO_MEASURE"
    after="$(cpu_ticks "$pid")"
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
    configure_and_build grubbleton grbprobe grbmodeguard grb_media
    GRB_INSIDE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$SECONDS_TO_MEASURE"
fi
