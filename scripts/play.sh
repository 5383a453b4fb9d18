#!/usr/bin/env bash
# Builds the game and plays it. Until the window arrives this replays every shipped level's
# winning script through the headless runner and prints what happens.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}"
configure_and_build
for script in "$ROOT"/assets/levels/solutions/*.txt; do
    echo "== $(basename "$script")"
    "$BUILD/bin/grbsim" "$script" | grep -v '"state"'
done
