#!/usr/bin/env bash
# Builds the game's Debian package into build/ and checks it with Debian's own tools: the
# desktop entry, the AppStream data and the package as a whole must show no error.
#   scripts/package.sh        prints the package's path as its last line
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}" "${GRB_PACKAGING_PACKAGES[@]}"
configure_and_build >&2
rm -f "$BUILD"/grubbleton_*.deb
(cd "$BUILD" && cpack -G DEB >&2)
deb="$(ls "$BUILD"/grubbleton_*.deb)"

check="$(mktemp -d)"
trap 'rm -rf "$check"' EXIT
dpkg-deb -x "$deb" "$check"
failed=0
echo "== desktop-file-validate" >&2
for entry in "$check"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" >&2 || failed=1
done
echo "== appstreamcli validate --no-net" >&2
# A warning fails AppStream's validation as an error does (a component id that is not reverse
# DNS is one): the data must pass outright.
metainfos=("$check"/usr/share/metainfo/*.metainfo.xml)
if [ ! -e "${metainfos[0]}" ]; then
    echo "no AppStream data in the package" >&2
    failed=1
fi
for metainfo in "${metainfos[@]}"; do
    [ -e "$metainfo" ] || continue
    appstreamcli validate --no-net "$metainfo" >&2 || failed=1
done

echo "== the application id: AppStream data, desktop entry and icon under one name" >&2
# Software centres and Wayland desktops find the desktop entry by the launchable AppStream
# names, and the icon by the desktop entry's Icon key; each name must be a file the package has.
xml_value() { sed -n "s:.*<$1>\(.*\)</${1%% *}>.*:\1:p" "$2"; }
for metainfo in "${metainfos[@]}"; do
    [ -e "$metainfo" ] || continue
    id="$(xml_value id "$metainfo" | head -n 1)"
    launchable="$(xml_value 'launchable type="desktop-id"' "$metainfo")"
    icon="$(xml_value 'icon type="stock"' "$metainfo")"
    echo "component $id, launchable $launchable, icon $icon" >&2
    if [ "$(basename "$metainfo")" != "$id.metainfo.xml" ]; then
        echo "$(basename "$metainfo") is not named by its component id $id" >&2
        failed=1
    fi
    if [ "$launchable" != "$id.desktop" ]; then
        echo "the launchable $launchable is not the component id $id" >&2
        failed=1
    fi
    entry="$check/usr/share/applications/$launchable"
    if [ ! -f "$entry" ]; then
        echo "no desktop entry $launchable: the package has" \
            "$(cd "$check/usr/share/applications" && echo *.desktop)" >&2
        failed=1
        continue
    fi
    if [ "$(sed -n 's/^Icon=//p' "$entry")" != "$icon" ]; then
        echo "$launchable shows the icon $(sed -n 's/^Icon=//p' "$entry"), not $icon" >&2
        failed=1
    fi
done
icons=()
for entry in "$check"/usr/share/applications/*.desktop; do
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    icons+=("$icon.png")
    if ! ls "$check"/usr/share/icons/hicolor/*/apps/"$icon".png >/dev/null 2>&1; then
        echo "$(basename "$entry"): no icon $icon in the hicolor theme" >&2
        failed=1
    fi
done
# And no icon under another name, such as one the game had before.
for file in "$check"/usr/share/icons/hicolor/*/apps/*; do
    if [[ " ${icons[*]} " != *" $(basename "$file") "* ]]; then
        echo "${file#"$check"}: an icon no desktop entry shows" >&2
        failed=1
    fi
done

echo "== lintian" >&2
lintian --fail-on error --info "$deb" >&2 || failed=1
if [ "$failed" -ne 0 ]; then
    echo "package.sh: the package does not pass Debian's checks" >&2
    exit 1
fi
echo "$deb"
