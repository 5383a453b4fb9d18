#!/usr/bin/env bash
# The Windows game as players use it, under Wine in Xvfb (1920 × 1080) with openbox: the zip
# unpacked into a folder named in Russian with a space plays level 1 (its board pixel for pixel
# as the Linux window draws it), an arrow key moves the player, F2 writes Saved.cfg beside it,
# Ctrl+Q ends the outro; the installer installs silently into Program Files, the installed game
# keeps its files in %APPDATA%, and the uninstaller leaves them there.
# Usage: windows-e2e.sh ZIP SETUP_EXE  (WINEPREFIX set; screenshots in build-windows/screenshots)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"
# In a display of its own, on a free display number.
if [ "${GRB_WINDOWS_E2E_DISPLAY:-}" != 1 ]; then
    GRB_WINDOWS_E2E_DISPLAY=1 exec bash "$ROOT/scripts/with-xvfb.sh" --screen 1920x1080x24 \
        bash "${BASH_SOURCE[0]}" "$@"
fi
set +e

ZIP="$1"
SETUP="$2"
SHOTS="$WINDOWS_BUILD/screenshots"
REFERENCE="$BUILD/screenshots/level1.png"
mkdir -p "$SHOTS"
FAILURES=0

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

start_window_manager
WORK="$(mktemp -d)"
cleanup() {
    wineserver --kill >/dev/null 2>&1
    kill "$WINDOW_MANAGER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

shot() { import -window root "$SHOTS/$1.png"; }

# The brightness (0-255) of the screen's pixel at X Y.
pixel_brightness() {
    import -window root -crop "1x1+$1+$2" -format "%[fx:int(255*luminance)]" info: 2>/dev/null ||
        echo 0
}

# The main window, once the intro is over: visible, named, as wide as the main window.
wait_main_window() {
    MAIN=""
    local width
    width="$(window_metric kMainWidth)"
    for _ in $(seq 400); do
        MAIN="$(xdotool search --onlyvisible --name '^VelgaNorK Grubbleton$' 2>/dev/null | head -1)"
        if [ -n "$MAIN" ] && xdotool getwindowgeometry "$MAIN" | grep -q "Geometry: ${width}x"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The board (560 × 400 at (36, 28) below the menu bar) in a screenshot of the window at (0, 0),
# compared with the Linux window's: 0 when some placement near the expected one (menu bars
# differ in height from system to system) matches pixel for pixel.
board_differs() {
    local screenshot="$1" reference_board="$WORK/reference-board.png"
    local reference_top=$(($(window_metric kBoardTop) + $(identify -format %h "$REFERENCE") -
        $(window_metric kMainClientHeight)))
    convert "$REFERENCE" -crop "560x400+36+$reference_top" +repage "$reference_board"
    local fewest=""
    for top in $(seq 28 80); do
        for left in 36 35 37; do
            convert "$screenshot" -crop "560x400+$left+$top" +repage "$WORK/board.png"
            local differing
            differing="$(compare -metric AE "$reference_board" "$WORK/board.png" null: 2>&1)"
            if [ "$differing" = "0" ]; then
                BOARD_AT="$left,$top"
                return 1
            fi
            if [ -z "$fewest" ] || [ "${differing%% *}" -lt "${fewest%% *}" ] 2>/dev/null; then
                fewest="$differing pixels at $left,$top"
            fi
        done
    done
    FEWEST="$fewest"
    return 0
}

# Plays level 1 in the game at $1: the intro, Ctrl+F9 and its ready message, the board, an
# arrow key, F2; then Ctrl+Q and the outro. $2 names the screenshots; $3 is where Saved.cfg
# must appear.
play_level_1() {
    local program="$1" name="$2" saved="$3"
    rm -f "$saved"
    (cd "$(dirname "$program")" && exec wine "$program") >"$WORK/$name.log" 2>&1 &
    local game=$!
    sleep 4
    shot "$name-intro"
    if ! wait_main_window; then
        fail "$name: no main window"
        kill "$game" 2>/dev/null
        return
    fi
    # The main window fades in from black; the menus answer once it has.
    for _ in $(seq 300); do
        [ "$(pixel_brightness 300 8)" -gt 200 ] && break
        sleep 0.1
    done
    timeout 5 xdotool windowfocus --sync "$MAIN" 2>/dev/null
    xdotool mousemove 300 300 key ctrl+F9
    local message=""
    for _ in $(seq 100); do
        message="$(xdotool search --onlyvisible --name '^Grubbleton$' 2>/dev/null | head -1)"
        [ -n "$message" ] && break
        sleep 0.1
    done
    sleep 0.5
    shot "$name-ready"
    if [ -z "$message" ]; then
        fail "$name: no ready message after Ctrl+F9"
    fi
    xdotool key Return
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name '^Grubbleton$' 2>/dev/null)" ] && break
        sleep 0.1
    done
    sleep 0.5
    shot "$name-level1"
    if board_differs "$SHOTS/$name-level1.png"; then
        fail "$name: level 1's board differs from the Linux window's"
    else
        echo "$name: level 1's board matches the Linux window's pixel for pixel (at $BOARD_AT)"
    fi
    xdotool key Right
    sleep 0.3
    xdotool key Right
    sleep 1
    shot "$name-moved"
    if board_differs "$SHOTS/$name-moved.png"; then
        echo "$name: the arrow key moved the player (closest placement: $FEWEST)"
    else
        fail "$name: the arrow key did not move the player"
    fi
    xdotool key F2
    for _ in $(seq 50); do
        [ -f "$saved" ] && break
        sleep 0.1
    done
    if [ -f "$saved" ]; then
        echo "$name: F2 wrote $saved"
    else
        fail "$name: F2 wrote no $saved"
    fi
    xdotool key ctrl+q
    sleep 3
    shot "$name-outro"
    for _ in $(seq 400); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game" 2>/dev/null; then
        fail "$name: the game did not end after Ctrl+Q"
        kill "$game" 2>/dev/null
    fi
    wait "$game" 2>/dev/null
    wineserver --wait
}

# The zip, unpacked into a folder named in Russian with a space: everything stays beside it.
UNPACKED="$WORK/Игры для Windows"
mkdir -p "$UNPACKED"
unzip -q "$ZIP" -d "$UNPACKED"
GAME="$(find "$UNPACKED" -name grubbleton.exe | head -1)"
# The game and the editor are desktop programs: no console window opens beside them.
for program in grubbleton.exe grbedit.exe grbmodeguard.exe; do
    headers="$(x86_64-w64-mingw32-objdump -p "$(dirname "$GAME")/$program")"
    if ! grep -q "Subsystem.*Windows GUI" <<<"$headers"; then
        fail "$program is a console program"
    fi
done
# Qt's own texts (file dialogs, standard buttons) come in Russian from the game's own copy.
[ -s "$(dirname "$GAME")/Media/translations/qtbase_ru.qm" ] || fail "Qt's Russian texts are missing"
play_level_1 "$GAME" zip "$(dirname "$GAME")/Media/Saved.cfg"

# The installer, silently, into a Russian folder with a space under Program Files.
PROGRAM_FILES="$WINEPREFIX/drive_c/Program Files"
INSTALLED="$PROGRAM_FILES/Игры Грабблтон"
# NSIS takes the folder unquoted, as the last words of its command line: Wine quotes an
# argument with spaces, so the folder goes in words.
wine "$SETUP" /S '/D=C:\Program' 'Files\Игры' 'Грабблтон' >"$WORK/setup.log" 2>&1
wineserver --wait
if [ ! -f "$INSTALLED/grubbleton.exe" ]; then
    fail "the installer put no grubbleton.exe into $INSTALLED"
else
    APPDATA_FOLDER="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)"
    play_level_1 "$INSTALLED/grubbleton.exe" installed "$APPDATA_FOLDER/Grubbleton/Saved.cfg"
    if [ -e "$INSTALLED/Media/Saved.cfg" ]; then
        fail "the installed game wrote into its Media folder"
    fi
    if [ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Grubbleton.lnk')" ]; then
        echo "installer: Start-menu entries made"
    else
        fail "the installer made no Start-menu entry"
    fi
    wine "$INSTALLED/Uninstall.exe" /S >"$WORK/uninstall.log" 2>&1
    wineserver --wait
    sleep 2  # the uninstaller finishes from a copy of itself
    if [ -e "$INSTALLED/grubbleton.exe" ]; then
        fail "the uninstaller left grubbleton.exe"
    fi
    if [ ! -f "$APPDATA_FOLDER/Grubbleton/Saved.cfg" ]; then
        fail "the uninstaller took the player's Saved.cfg"
    fi
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES Windows end-to-end checks failed; screenshots in $SHOTS" >&2
    exit 1
fi
echo "Windows end-to-end checks passed; screenshots in $SHOTS"
