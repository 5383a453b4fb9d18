#!/usr/bin/env bash
# Full screen on a Wayland desktop, where the display mode cannot be switched: the game, a native
# Wayland client of a headless sway at 1920 × 1080, shows the 640 × 480 picture at 2× in the
# middle of a black screen, its board pixel for pixel the 1× board scaled by two, and a message
# centred on it, scaled alike, that Enter confirms although sway leaves the keyboard with the
# full-screen window; leaving full screen gives back the window.
# Argument: the folder of the built programs (with Media, grbscreenshot).
set -euo pipefail

BIN="$1"
# The message window at 2×, from the sizes the windows are built with.
METRICS="$(dirname "${BASH_SOURCE[0]}")/../../ui/metrics/WindowMetrics.h"
metric() { sed -n "s/^inline constexpr int $1 = \([0-9]*\);.*/\1/p" "$METRICS"; }
MESSAGE_WIDTH=$((2 * $(metric kMessageWidth)))
MESSAGE_HEIGHT=$((2 * $(metric kMessageHeight)))
for tool in sway grim wtype swaymsg setpriv compare convert python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# The game in a folder of its own whose name holds Cyrillic letters and a space, starting in
# full screen.
SCRATCH="$(mktemp -d)"
chmod 755 "$SCRATCH"
RUN="$SCRATCH/run"
GAME="$SCRATCH/Мои игры"
mkdir -p "$RUN" "$GAME"
cp "$BIN/grubbleton" "$BIN/grubbleton-media.so" "$GAME/"
cp -r "$BIN/Media" "$GAME/"
printf '1\r\n' >"$GAME/Media/Config.ini"
rm -f "$GAME/Media/Saved.cfg" "$GAME/Media/Options.ini"
printf 'output HEADLESS-1 resolution 1920x1080 position 0 0\ndefault_border none\nxwayland disable\n' \
    >"$RUN/sway.conf"
# Level 1 as the 1× window draws it.
QT_QPA_PLATFORM=offscreen "$BIN/grbscreenshot" "$SCRATCH/reference.png" "$BIN/Media" \
    >/dev/null 2>&1
REFERENCE="$SCRATCH/reference.png"
# sway refuses to run as root: as root, the compositor and its clients run as nobody.
AS=()
if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$SCRATCH"
    AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
chmod 700 "$RUN"
as_player() {
    env -i PATH="$PATH" LANG=C.UTF-8 HOME="$RUN" XDG_RUNTIME_DIR="$RUN" WAYLAND_DISPLAY=wayland-1 \
        SWAYSOCK="$SWAYSOCK" "$@"
}

SWAY_PID=""
GAME_PID=""
finish() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$SWAY_PID" ] && kill "$SWAY_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$SCRATCH"
}
trap finish EXIT

env -i PATH="$PATH" HOME="$RUN" XDG_RUNTIME_DIR="$RUN" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    ${AS[@]+"${AS[@]}"} sway -c "$RUN/sway.conf" >"$SCRATCH/sway.log" 2>&1 &
SWAY_PID=$!
for _ in $(seq 100); do
    [ -S "$RUN/wayland-1" ] && ls "$RUN"/sway-ipc.* >/dev/null 2>&1 && break
    sleep 0.1
done
SWAYSOCK="$(ls "$RUN"/sway-ipc.* 2>/dev/null | head -1 || true)"
if [ -z "$SWAYSOCK" ]; then
    echo "sway did not start:"
    cat "$SCRATCH/sway.log"
    exit 1
fi
export SWAYSOCK

as_player QT_QPA_PLATFORM=wayland ${AS[@]+"${AS[@]}"} "$GAME/grubbleton" --skip-intro \
    >"$SCRATCH/game.log" 2>&1 &
GAME_PID=$!

# The floating windows of the compositor's tree, as "x y width height" lines.
floating() {
    as_player ${AS[@]+"${AS[@]}"} swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    for child in node.get("floating_nodes", []):
        r = child["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
    for child in node.get("nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
# The message windows at 2× among them.
message_windows() { floating | awk -v w="$MESSAGE_WIDTH" -v h="$MESSAGE_HEIGHT" '$3 == w && $4 == h'; }

# The main window has faded in once its menu bar is drawn, white, at the picture's top.
pixel() {
    as_player ${AS[@]+"${AS[@]}"} grim -g "$1,$2 1x1" - | convert png:- -format '%[hex:p{0,0}]' info:
}
for _ in $(seq 120); do
    [ "$(pixel 1000 70)" = "FFFFFF" ] && break
    sleep 0.5
done
sleep 1
# Ctrl+F9 starts level 1: its ready message comes up. Each wtype brings a keyboard map of its
# own, which the game takes with the first key; the key waits a moment behind it, as it never
# has to on a real keyboard.
message=""
for _ in $(seq 3); do
    as_player ${AS[@]+"${AS[@]}"} wtype -M ctrl -s 150 -k F9 -s 150 -m ctrl
    for _ in $(seq 20); do
        message="$(message_windows | head -1)"
        [ -n "$message" ] && break 2
        sleep 0.25
    done
done
if [ -z "$message" ]; then
    echo "no ready message at 2× came up; the compositor's windows:"
    as_player ${AS[@]+"${AS[@]}"} swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id"):
        print(node["type"], node["app_id"], node["rect"], "full screen:", node["fullscreen_mode"],
              "focused:", node["focused"], "visible:", node.get("visible"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' 
    cat "$SCRATCH/game.log"
    exit 1
fi
read -r x y width height <<<"$message"
centre_x=$((x + width / 2))
centre_y=$((y + height / 2))
if [ $((centre_x - 960)) -gt 2 ] || [ $((960 - centre_x)) -gt 2 ] ||
    [ $((centre_y - 540)) -gt 2 ] || [ $((540 - centre_y)) -gt 2 ]; then
    echo "the message is centred at $centre_x, $centre_y, not on the picture's middle"
    exit 1
fi

# Sway gives no window opened over a full-screen one the keyboard (its own rule, whatever the
# window asks): Enter goes to the game's full-screen window, which hands it to the message.
as_player ${AS[@]+"${AS[@]}"} wtype -s 200 -k Return
for _ in $(seq 20); do
    [ -z "$(message_windows)" ] && break
    sleep 0.25
done
if [ -n "$(message_windows)" ]; then
    echo "Enter did not close the ready message"
    cat "$SCRATCH/game.log"
    exit 1
fi
# The board: 560 × 400 at (36, 47) in the 1× window, at (320 + 72, 60 + 94) at 2×, once the
# compositor shows the picture without the message.
convert "$REFERENCE" -crop 560x400+36+47 +repage -filter point -resize 200% "$RUN/expected.png"
for _ in $(seq 20); do
    as_player ${AS[@]+"${AS[@]}"} grim "$RUN/screen.png"
    convert "$RUN/screen.png" -crop 1120x800+392+154 +repage "$RUN/board.png"
    differing="$(compare -metric AE "$RUN/expected.png" "$RUN/board.png" null: 2>&1 || true)"
    [ "$differing" = "0" ] && break
    sleep 0.25
done
if [ "$differing" != "0" ]; then
    echo "$differing of the board's pixels differ from the 1× board scaled by two"
    cp "$RUN/screen.png" "${TMPDIR:-/tmp}/wayland-screen.png"
    exit 1
fi
for point in 100x500 1800x500 960x30 960x1050; do
    colour="$(convert "$RUN/screen.png" -format "%[hex:p{${point/x/,}}]" info:)"
    if [ "${colour:0:6}" != "000000" ]; then
        echo "not black around the picture at $point: $colour"
        exit 1
    fi
done
echo "the picture is at 2× in the middle of the screen, the message centred on it"
