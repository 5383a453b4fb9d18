#!/usr/bin/env bash
# The game for 64-bit Windows, from a clean Debian machine: Qt cross-built from Debian's own
# source package into a cache outside the repository (once; later runs reuse it), then the
# game, the editor, the tools and the tests built with MinGW-w64, the tests run under Wine, and
# build-windows/grubbleton-VERSION-win64.zip and grubbleton-VERSION-setup.exe packed and tried
# under Wine as a player uses them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"

install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}" "${GRB_WINDOWS_PACKAGES[@]}"
enable_source_packages
bash "$ROOT/scripts/windows-qt.sh" >/dev/null
build_host_parts
bash "$ROOT/scripts/windows-tests.sh"
