#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
configure_and_build
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"
