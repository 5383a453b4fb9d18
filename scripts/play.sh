#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}"
configure_and_build grubbleton
exec "$BUILD/bin/grubbleton"
