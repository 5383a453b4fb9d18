#!/usr/bin/env bash
# The game's page in Debian's headless Chromium, driven by puppeteer-core from npm: level 1 won
# with real keys and its board compared with the desktop game's, the music and the sounds, saved
# progress through a reload, a damaged save, level sets from a folder, a phone-sized touch
# screen, and a console without an error or a warning. Builds the page first (scripts/web.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"

prepare_web_driver
bash "$ROOT/scripts/web.sh"

shots="$ROOT/build-web/screenshots"
mkdir -p "$shots"
GRB_WEB_SHOTS="$shots" NODE_PATH="$WEB_DRIVER_MODULES" \
    node "$ROOT/tests/web/page-test.cjs" "$ROOT/build-web/site" "$ROOT/assets/levels" \
    "$BUILD/screenshots/level1.png" "$BUILD/bin/Media"
