#!/usr/bin/env bash
# Shared by the Windows scripts: the packages for building for Windows and running it under
# Wine, the builds in build-windows/, and a private Wine in a display of its own.
# Source scripts/common.sh first.

WINDOWS_BUILD="${GRB_WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
GRB_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest ninja-build wine wine64 nsis dpkg-dev
    unzip xvfb xauth xdotool openbox imagemagick x11-utils)

# Debian's source packages (Qt's sources for the Windows build): a deb-src entry beside the
# binary ones, once.
enable_source_packages() {
    if grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee /etc/apt/sources.list.d/grubbleton-src.sources >/dev/null
    else
        grep -h "^deb " /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo tee /etc/apt/sources.list.d/grubbleton-src.list >/dev/null
    fi
    $sudo apt-get update -qq
}

# The host build's Media folder, its level-1 screenshot and its tools, which the Windows
# builds take as they are.
build_host_parts() {
    configure_and_build grb_media grb_screenshot grb_icons
}

# Wine's answers for the tests: a scratch prefix of its own (made on first use), no prompts
# for Mono or Gecko, no debug chatter, UTF-8 file names. Sets WINEPREFIX.
start_wine() {
    WINE_FOLDER="$(mktemp -d)"
    export WINEPREFIX="$WINE_FOLDER/prefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LC_ALL=C.UTF-8
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait || true
}

stop_wine() {
    wineserver --kill >/dev/null 2>&1 || true
    rm -rf "$WINE_FOLDER"
}

# The rules, the levels library, the tools and their tests for Windows (no Qt), built and run
# under Wine.
test_windows_core() {
    local build="$WINDOWS_BUILD/core"
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DGRB_WERROR=ON -DGRB_BUILD_GUI=OFF \
        -DGRB_HOST_MEDIA_DIR="$BUILD/bin/Media" >/dev/null
    cmake --build "$build" -j"$(nproc)"
    (cd "$build" && ctest --output-on-failure -j"$(nproc)")
}

# The whole desktop program for Windows against the cached Qt (QT_MINGW), its tests under Wine,
# and the zip and the installer.
build_windows_gui() {
    local build="$WINDOWS_BUILD/gui"
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DGRB_WERROR=ON \
        -DCMAKE_PREFIX_PATH="$QT_MINGW" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
        -DGRB_HOST_MEDIA_DIR="$BUILD/bin/Media" >/dev/null
    cmake --build "$build" -j"$(nproc)"
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
    (cd "$build" && cpack -C Release >/dev/null)
    local version
    version="$(sed -n 's/^project(grubbleton VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
    WINDOWS_ZIP="$build/grubbleton-$version-win64.zip"
    WINDOWS_SETUP="$build/grubbleton-$version-setup.exe"
    cp "$WINDOWS_ZIP" "$WINDOWS_SETUP" "$WINDOWS_BUILD/"
    WINDOWS_ZIP="$WINDOWS_BUILD/$(basename "$WINDOWS_ZIP")"
    WINDOWS_SETUP="$WINDOWS_BUILD/$(basename "$WINDOWS_SETUP")"
}
