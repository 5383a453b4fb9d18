#!/usr/bin/env bash
# The game's page in Debian's headless Chromium, driven by puppeteer-core from npm: level 1 won
# with real keys and its board compared with the desktop game's, the music and the sounds, saved
# progress through a reload, a damaged save, level sets from a folder, a phone-sized touch
# screen, and a console without an error or a warning. Builds the page first (scripts/web.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_packages "${GRB_WEB_TEST_PACKAGES[@]}"
# Debian's npm, where the Node.js installed does not bring its own.
command -v npm >/dev/null || install_packages npm
bash "$ROOT/scripts/web.sh"

DRIVER="$ROOT/build-web/driver"
mkdir -p "$DRIVER"
cp "$ROOT/tests/web/package.json" "$DRIVER/"
if [ ! -d "$DRIVER/node_modules/puppeteer-core" ]; then
    (cd "$DRIVER" && npm install --no-audit --no-fund --silent)
fi
shots="$ROOT/build-web/screenshots"
mkdir -p "$shots"
GRB_WEB_SHOTS="$shots" NODE_PATH="$DRIVER/node_modules" \
    node "$ROOT/tests/web/page-test.cjs" "$ROOT/build-web/site" "$ROOT/assets/levels" \
    "$BUILD/screenshots/level1.png" "$BUILD/bin/Media"
