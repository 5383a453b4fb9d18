#!/usr/bin/env bash
# The Windows checks of the test command: the rules, the levels library, the tools and their
# tests built with MinGW-w64 and run under Wine, every time; where Qt for Windows is in the
# cache (scripts/windows.sh builds it), also the whole game, its tests, the zip and the
# installer, tried under Wine as a player uses them. The host build must be there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"

install_packages "${GRB_WINDOWS_PACKAGES[@]}"
start_wine
trap stop_wine EXIT
test_windows_core
if QT_MINGW="$(bash "$ROOT/scripts/windows-qt.sh" --cached-only)"; then
    build_windows_gui
    bash "$ROOT/scripts/windows-e2e.sh" "$WINDOWS_ZIP" "$WINDOWS_SETUP"
    ls -l "$WINDOWS_ZIP" "$WINDOWS_SETUP"
else
    echo "No Qt for Windows in the cache: the desktop program for Windows is left to scripts/windows.sh"
fi
