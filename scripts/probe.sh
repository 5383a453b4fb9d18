#!/usr/bin/env bash
# The play-time probe, as players run the game: in Xvfb under a window manager, with a private
# sound server playing the music. Reports the start-up time against a minimal Qt program, then
# plays level 1 by scripted keys and leaves the player idle for 30 s: the CPU use of the game
# and of the sound server, the game's peak memory, and the player and enemy tick periods.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
IDLE_SECONDS="${1:-30}"

# Periods between successive ticks of one timer in the tick log, against the nominal period:
# the median period and the 50th, 90th and 99th percentiles of the deviation from it.
tick_report() {
    local log="$1" timer="$2" nominal="$3" name="$4" periods
    periods="$(awk -v t="$timer" '$1 == t { if (last) print ($2 - last) / 1000; last = $2 }' "$log")"
    if [ -z "$periods" ]; then
        echo "$name: no ticks"
        return
    fi
    printf '%s\n' "$periods" | awk -v nominal="$nominal" '{ d = $1 - nominal; print d < 0 ? -d : d }' |
        sort -n | awk -v nominal="$nominal" -v name="$name" -v median="$(printf '%s\n' "$periods" | median)" '
        { v[NR] = $1 }
        END {
            printf "%s: %d periods, median %.2f ms; deviation from %d ms: 50%% %.2f, 90%% %.2f, 99%% %.2f ms (target: median within 1 ms, 99%% at most 3 ms)\n",
                name, NR, median, nominal, v[int((NR + 1) / 2)], v[int(NR * 0.9 + 0.5)], v[int(NR * 0.99 + 0.5)]
        }'
}

probe() {
    start_window_manager
    start_sound_server
    trap 'stop_sound_server; kill "$WINDOW_MANAGER_PID" 2>/dev/null || true' EXIT
    copy_game
    measure_startup 7 "$GAME_FOLDER"
    local log pid
    log="$(mktemp)"
    start_copied_game GRB_TICK_LOG="$log"
    pid=$GAME_PID
    # Scripted play: walk right and back for ten seconds (the first apple is taken).
    for _ in $(seq 5); do
        for key in Right Right Right Right Left Left Left Left; do
            xdotool key "$key"
            sleep 0.25
        done
    done
    local hz game_before server_before game_after server_after peak
    hz="$(getconf CLK_TCK)"
    game_before="$(cpu_ticks "$pid")"
    server_before="$(cpu_ticks "$SOUND_SERVER_PID")"
    sleep "$IDLE_SECONDS"
    game_after="$(cpu_ticks "$pid")"
    server_after="$(cpu_ticks "$SOUND_SERVER_PID")"
    peak="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v game="$((game_after - game_before))" -v server="$((server_after - server_before))" \
        -v hz="$hz" -v s="$IDLE_SECONDS" -v peak="$peak" 'BEGIN {
        printf "idle in play, music playing: game %.2f%%, sound server %.2f%% of one core over %d s (target at most 1%% each)\n", 100 * game / hz / s, 100 * server / hz / s, s
        printf "peak memory of the game: %.1f MB\n", peak / 1024
    }'
    tick_report "$log" 1 200 "player tick"
    tick_report "$log" 3 300 "enemy tick"
    rm -rf "$GAME_FOLDER" "$log"
}

if [ "${GRB_INSIDE_DISPLAY:-}" = 1 ]; then
    probe
else
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
    configure_and_build grubbleton grubbleton-media grbmodeguard grb_media grbfirstwindow \
        grbminimalwindow
    GRB_INSIDE_DISPLAY=1 bash "$ROOT/scripts/with-xvfb.sh" --xvfb -wr bash "$0" "$IDLE_SECONDS"
fi
