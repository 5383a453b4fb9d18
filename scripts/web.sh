#!/usr/bin/env bash
# The game in a browser: builds the page into build-web/site/ (index.html, the script, the
# WebAssembly, the media; a static folder that any static web host serves as it is).
#   bash scripts/web.sh           build the page
#   bash scripts/web.sh --serve   build it and serve it on http://127.0.0.1:PORT/ (GRB_WEB_PORT,
#                                 8640 by default) until Ctrl+C
set -euo pipefail
source "$(dirname "$0")/common.sh"

serve=false
case "${1:-}" in
    --serve) serve=true ;;
    "") ;;
    *) echo "usage: web.sh [--serve]" >&2; exit 2 ;;
esac

# The desktop game's packages make the Media folder and render the music; the page's fonts are
# the desktop game's stand-ins.
install_packages "${GRB_PACKAGES[@]}" "${GRB_WEB_PACKAGES[@]}"

# The Media folder and the tool that makes the page's music and clip frames, from the desktop
# build.
configure_and_build grb_media grbwebmedia

WEB_BUILD="$ROOT/build-web"
SITE="$WEB_BUILD/site"
# The compiler's own optimizer is a Node.js program that needs Debian's module folder.
export NODE_PATH=/usr/share/nodejs
use_ninja_in "$WEB_BUILD"
emcmake cmake -S "$ROOT" -B "$WEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGRB_BUILD_GUI=OFF -DGRB_BUILD_TESTS=OFF -DGRB_BUILD_BENCHMARKS=OFF \
    -DGRB_WEB_MEDIA="$BUILD/bin/Media" >/dev/null
cmake --build "$WEB_BUILD" -j"$(nproc)"

rm -rf "$SITE"
mkdir -p "$SITE/media" "$SITE/fonts"
cp "$ROOT"/web/page/index.html "$ROOT"/web/page/grubbleton.css "$ROOT"/web/page/grubbleton-page.js \
    "$SITE/"
cp "$WEB_BUILD"/bin/grubbleton.js "$WEB_BUILD"/bin/grubbleton.wasm "$WEB_BUILD"/bin/grubbleton.data \
    "$SITE/"
for file in "$BUILD"/bin/Media/*.wav "$BUILD"/bin/Media/*.png "$BUILD"/bin/Media/*.jpg; do
    cp "$file" "$SITE/media/"
done
media="$(mktemp -d)"
trap 'rm -rf "$media"' EXIT
"$BUILD/bin/grbwebmedia" "$BUILD/bin/Media" "$media"
opusenc --quiet --bitrate 64 "$media/music.wav" "$SITE/music.opus"
cp "$media/music.json" "$SITE/"
cp -r "$media/clip" "$SITE/clip"
cp /usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf \
    /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf \
    /usr/share/fonts/truetype/fantasque-sans/Normal/TTF/FantasqueSansMono-Regular.ttf \
    /usr/share/fonts/truetype/fantasque-sans/Normal/TTF/FantasqueSansMono-Bold.ttf "$SITE/fonts/"
echo "The page: $SITE"

if $serve; then
    port="${GRB_WEB_PORT:-8640}"
    echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)."
    exec python3 -m http.server --bind 127.0.0.1 --directory "$SITE" "$port"
fi
