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

# Configures the game for Windows in build-windows/ against the cached Qt (QT_MINGW) and the
# host build's Media folder.
configure_windows() {
    cmake --preset windows -S "$ROOT" -B "$WINDOWS_BUILD" -DCMAKE_PREFIX_PATH="$QT_MINGW" \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
        -DGRB_HOST_MEDIA_DIR="$BUILD/bin/Media" >/dev/null
}

# The whole game for Windows against the cached Qt (QT_MINGW): the rules, the levels library,
# the tools, the desktop program, the editor and their tests, the tests run under Wine, then the
# zip and the installer. Sets WINDOWS_ZIP and WINDOWS_SETUP.
build_and_test_windows() {
    configure_windows
    cmake --build "$WINDOWS_BUILD" -j"$(nproc)"
    (cd "$WINDOWS_BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
    rm -f "$WINDOWS_BUILD"/grubbleton-*-win64.zip "$WINDOWS_BUILD"/grubbleton-*-setup.exe
    (cd "$WINDOWS_BUILD" && cpack -C Release >/dev/null)
    local version
    version="$(sed -n 's/^project(grubbleton VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
    WINDOWS_ZIP="$WINDOWS_BUILD/grubbleton-$version-win64.zip"
    WINDOWS_SETUP="$WINDOWS_BUILD/grubbleton-$version-setup.exe"
}
