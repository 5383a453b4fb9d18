#!/usr/bin/env bash
# The play-time probe: starts the real program in Xvfb, plays level 1 by scripted keys, then
# leaves the player idle for 30 s, and reports CPU use while idle, peak memory (music playing)
# and the measured periods of the player and enemy ticks.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
IDLE_SECONDS="${1:-30}"

probe() {
    local work log pid
    log="$(mktemp)"
    start_game_level1 GRB_TICK_LOG="$log"
    pid=$GAME_PID
    work=$GAME_FOLDER
    # Scripted play: walk right and back for ten seconds.
    for _ in $(seq 5); do
        for key in Right Right Right Right Left Left Left Left; do
            xdotool key "$key"
            sleep 0.25
        done
    done
    local hz before after
    hz="$(getconf CLK_TCK)"
    before="$(cpu_ticks "$pid")"
    sleep "$IDLE_SECONDS"
    after="$(cpu_ticks "$pid")"
    local peak
    peak="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v used="$((after - before))" -v hz="$hz" -v s="$IDLE_SECONDS" -v peak="$peak" 'BEGIN {
        printf "idle in play: %.2f%% of one core over %d s (target at most 1%%)\n", 100 * used / hz / s, s
        printf "peak memory: %.1f MB (target at most 120 MB)\n", peak / 1024
    }'
    # Tick periods: the gaps between successive ticks of each timer, in milliseconds.
    for timer in 1 3; do
        awk -v t="$timer" '$1 == t { if (last) print ($2 - last) / 1000; last = $2 }' "$log" |
            sort -n | awk -v t="$timer" '{ v[NR] = $1 } END {
                if (NR == 0) { print "timer " t ": no ticks"; exit }
                name = t == 1 ? "player tick" : "enemy tick"
                target = t == 1 ? 200 : 300
                printf "%s: %d periods, median %.2f ms, 10%% %.2f ms, 90%% %.2f ms (target median %d +- 1 ms)\n",
                    name, NR, v[int((NR + 1) / 2)], v[int(NR * 0.1) + 1], v[int(NR * 0.9)], target
            }'
    done
    rm -rf "$work" "$log"
}

if [ "${GRB_INSIDE_DISPLAY:-}" = 1 ]; then
    probe
else
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
    configure_and_build grubbleton grbmodeguard grb_media
    GRB_INSIDE_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$IDLE_SECONDS"
fi
