#!/usr/bin/env bash
# The Windows checks of the test command: Qt for Windows built into the cache outside the
# repository where it is not there yet (scripts/windows-qt.sh; reused where it is), then the
# whole game built with MinGW-w64, its tests run under Wine, the zip and the installer packed
# and tried under Wine as a player uses them (scripts/windows-e2e.sh). The host build must be
# there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"

install_packages "${GRB_WINDOWS_PACKAGES[@]}"
enable_source_packages
QT_MINGW="$(bash "$ROOT/scripts/windows-qt.sh")"
start_wine
trap stop_wine EXIT
build_and_test_windows
bash "$ROOT/scripts/windows-e2e.sh" "$WINDOWS_ZIP" "$WINDOWS_SETUP"
ls -l "$WINDOWS_ZIP" "$WINDOWS_SETUP"
