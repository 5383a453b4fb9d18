#!/usr/bin/env bash
# The game as a player installs it. Builds the Debian package and unpacks it into a scratch
# root whose path holds Cyrillic letters and a space (the machine itself is not changed), makes
# its data read-only, and in a scratch home: plays level 1 to victory through the installed
# grbsim, which finds its data from its own place; runs the end-to-end test on the installed
# program under Xvfb, without and with a window manager. The installed files must stay as they
# were, and the player's files must be in his home.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
deb="$(bash "$ROOT/scripts/package.sh" | tail -n 1)"

scratch="$(mktemp -d)"
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
root="$scratch/Мои игры/root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
chmod -R a-w "$root/usr"
listing() { (cd "$root" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
installed="$(listing)"

unset XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR XDG_CONFIG_HOME
failed=()
fail() {
    echo "FAILED: $*"
    failed+=("$1")
}

# A home of its own for each run, named in Russian with a space too.
new_home() {
    HOME="$scratch/дом игрока $1"
    mkdir -p "$HOME"
    export HOME
}

echo "== grbsim: level 1 to victory, data found from the program's own place"
new_home grbsim
won="$(cd "$HOME" && "$root/usr/bin/grbsim" "$ROOT/assets/levels/solutions/1.txt" && \
    printf 'level 1\nsave\n' | "$root/usr/bin/grbsim" -)" || fail grbsim "grbsim ended with an error"
if [ "$(grep -o '"outcome":"[^"]*"' <<<"$won" | tr '\n' ' ')" != '"outcome":"won" ' ]; then
    fail grbsim "level 1 was not won"
fi
if grep -q 'повреждён' <<<"$won"; then
    fail grbsim "a level read as damaged"
fi
[ -s "$HOME/.local/share/grubbleton/Saved.cfg" ] || fail grbsim "no Saved.cfg in the home"

echo "== grubbleton: --version says the package's version, an unknown option is refused"
new_home options
version="$(QT_QPA_PLATFORM=offscreen "$root/usr/games/grubbleton" --version)" ||
    fail options "--version ended with an error"
package_version="$(dpkg-deb -f "$deb" Version)"
[ "$version" = "Grubbleton ${package_version%%-*}" ] ||
    fail options "--version said \"$version\", the package is $package_version"
status=0
QT_QPA_PLATFORM=offscreen "$root/usr/games/grubbleton" --bogus >/dev/null 2>"$HOME/refused" ||
    status=$?
[ "$status" -eq 2 ] && grep -q -- '--bogus' "$HOME/refused" && grep -q 'Использование' "$HOME/refused" ||
    fail options "--bogus: status $status, $(cat "$HOME/refused")"

echo "== grbedit: the installed level editor starts and stays up"
new_home grbedit
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/games/grbedit" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fail grbedit "grbedit ended at once (status $status)"

e2e() {
    local name="$1" player
    shift
    new_home "$name"
    player="$HOME/.local/share/grubbleton"
    echo "== end-to-end on the installed game: $name"
    if ! GRB_E2E_PROGRAM="$root/usr/games/grubbleton" GRB_E2E_PLAYER_FOLDER="$player" \
        bash "$ROOT/scripts/with-xvfb.sh" "$@"; then
        fail "e2e-$name" "the end-to-end test failed"
    fi
    [ "$(cat "$player/Config.ini" 2>/dev/null)" = $'0\r' ] ||
        fail "e2e-$name" "Config.ini is not kept in the player's folder"
    if [ -n "$(ls -A "$HOME/.cache/grubbleton" 2>/dev/null)" ]; then
        fail "e2e-$name" "working copies were left behind"
    fi
}
e2e "no window manager" "$BUILD/bin/grb_e2e_tests"
e2e "openbox" bash -c '
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    "$1"
    status=$?
    kill "$wm"
    exit "$status"' e2e "$BUILD/bin/grb_e2e_tests"

if [ "$(listing)" != "$installed" ]; then
    fail installed-files "the installed files changed:"
    diff <(echo "$installed") <(listing) | head -20
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "the installed game failed: ${failed[*]}"
    exit 1
fi
echo "the installed game passed"
