#!/usr/bin/env bash
# Cross-builds Qt for 64-bit Windows from Debian's own source package, with only the modules the
# game uses, into a cache folder outside the repository. A later run finds the cache and returns
# at once. Prints the cache folder's path. With --cached-only it builds nothing and fails where
# the cache is not there.
set -euo pipefail
# What the build prints goes to the standard error; the standard output is the path alone.
exec 3>&1 1>&2

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QT_VERSION=6.4.2
QT_CACHE="${GRB_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/grubbleton/qt-mingw-$QT_VERSION}"
STAMP="$QT_CACHE/.grubbleton-complete"

if [ -f "$STAMP" ]; then
    echo "$QT_CACHE" >&3
    exit 0
fi
# --cached-only: only say whether the cache is there.
if [ "${1:-}" = "--cached-only" ]; then
    exit 1
fi
echo "Building Qt $QT_VERSION for Windows into $QT_CACHE (once; most of an hour on two cores)"

WORK="${QT_CACHE}.work"
rm -rf "$WORK" "$QT_CACHE"
mkdir -p "$WORK"
cd "$WORK"

# Debian's source package of the host's Qt version.
apt-get source --download-only qt6-base >/dev/null 2>&1
ls qt6-base_${QT_VERSION}+dfsg.orig.tar.xz >/dev/null
tar xf qt6-base_${QT_VERSION}+dfsg.orig.tar.xz
SOURCE="$(find "$WORK" -maxdepth 1 -type d -name "qtbase*" | head -1)"

# The host's own Qt supplies moc, rcc and uic; only the libraries and plugins are built.
# Debian's repacked source has no tablet (wintab) headers, and Qt 6.4's Windows platform plugin
# needs OpenGL, so OpenGL stays on, loaded at run time.
cmake -G Ninja -S "$SOURCE" -B "$WORK/build" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$QT_CACHE" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_opengl_dynamic=ON -DFEATURE_sql_sqlite=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DINPUT_openssl=no
cmake --build "$WORK/build" -j"$(nproc)"
cmake --install "$WORK/build"

touch "$STAMP"
cd /
rm -rf "$WORK"
echo "$QT_CACHE" >&3
