#!/usr/bin/env bash
# The page's figures beside the desktop game's, each measured the way players run them:
#   what a first visit downloads, compressed as a static host sends it;
#   the time to the splash's first frame in Chromium, beside the desktop game's first window;
#   the game's tick periods inside the page;
#   the renderer's processor time idle in play, beside the desktop game's.
# Usage: web-figures.sh [SECONDS]   (how long each idle measurement lasts, 30 by default)
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds="${1:-30}"

prepare_web_driver
bash "$ROOT/scripts/web.sh" >/dev/null

echo "== the page"
NODE_PATH="$WEB_DRIVER_MODULES" node "$ROOT/tests/web/page-figures.cjs" \
    "$ROOT/build-web/site" "$BUILD/bin/Media" "$seconds"

echo "== the desktop game"
configure_and_build grubbleton grbfirstwindow grbminimalwindow
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$BUILD/bin/grubbleton" "$BUILD/bin/grubbleton-media.so" "$folder/"
cp -r "$BUILD/bin/Media" "$folder/Media"
bash "$ROOT/scripts/with-xvfb.sh" bash -c \
    "source '$ROOT/scripts/common.sh'; measure_startup 5 '$folder'"
bash "$ROOT/scripts/measure-idle.sh" "$seconds"
