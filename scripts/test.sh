#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
configure_and_build
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)"

# The rules, the levels library and the tools built for Windows and tested under Wine; with Qt
# for Windows in the cache, the whole game for Windows and its packages too.
bash "$ROOT/scripts/windows-tests.sh"

# The Debian package, checked by Debian's tools, unpacked and played as a player installs it.
bash "$ROOT/scripts/test-installed.sh"

# The unit and scenario tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz harness for a bounded time.
bash "$ROOT/scripts/sanitize-and-fuzz.sh"

# The desktop program with its windows under the same sanitizers: the window and end-to-end
# tests, then three minutes of the monkey playing it with random input.
bash "$ROOT/scripts/sanitize-windows.sh"

# Two hours of virtual play on every level, in both builds: no crash, no sanitizer report,
# memory that does not grow.
bash "$ROOT/scripts/soak.sh"
