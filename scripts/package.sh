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
appstreamcli validate --no-net "$check/usr/share/metainfo/grubbleton.metainfo.xml" \
    >"$check.appstream" 2>&1 || true
cat "$check.appstream" >&2
if grep -q '^E:' "$check.appstream"; then
    failed=1
fi
rm -f "$check.appstream"
echo "== lintian" >&2
lintian --fail-on error --info "$deb" >&2 || failed=1
if [ "$failed" -ne 0 ]; then
    echo "package.sh: the package does not pass Debian's checks" >&2
    exit 1
fi
echo "$deb"
