#!/usr/bin/env bash
# Measures the game in play with the player idle, as players run it (Xvfb, a window manager, a
# private sound server playing the music): CPU use of the game and of the sound server over
# 30 s, and how soon after five seconds of running time a dug hole refills.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SECONDS_TO_MEASURE="${1:-30}"

measure() {
    start_window_manager
    start_sound_server
    trap 'stop_sound_server; kill "$WINDOW_MANAGER_PID" 2>/dev/null || true' EXIT
    start_game_level1
    local pid=$GAME_PID work=$GAME_FOLDER
    sleep 2
    local hz game_before server_before game_after server_after
    hz="$(getconf CLK_TCK)"
    game_before="$(cpu_ticks "$pid")"
    server_before="$(cpu_ticks "$SOUND_SERVER_PID")"
    sleep "$SECONDS_TO_MEASURE"
    game_after="$(cpu_ticks "$pid")"
    server_after="$(cpu_ticks "$SOUND_SERVER_PID")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
    awk -v game="$((game_after - game_before))" -v server="$((server_after - server_before))" \
        -v hz="$hz" -v s="$SECONDS_TO_MEASURE" 'BEGIN {
        printf "idle in play, music playing: game %.2f%%, sound server %.2f%% of one core over %d s\n", 100 * game / hz / s, 100 * server / hz / s, s
    }'
    "$BUILD/bin/grbprobe" 5
}

if [ "${GRB_INSIDE_DISPLAY:-}" = 1 ]; then
    measure
else
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
    configure_and_build grubbleton grubbleton-media grbprobe grbmodeguard grb_media
    GRB_INSIDE_DISPLAY=1 bash "$ROOT/scripts/with-xvfb.sh" bash "$0" "$SECONDS_TO_MEASURE"
fi
