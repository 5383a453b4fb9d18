#!/usr/bin/env bash
# Makes or brings up to date the translation of the texts the player reads into LANGUAGE (an ISO
# 639 code: en, de, uk, ...): assets/translations/grubbleton_LANGUAGE.ts, for Qt Linguist. The
# build turns it into Media/translations/grubbleton_LANGUAGE.qm, which the game and the editor
# load where the player's language is LANGUAGE. The texts are written in Russian.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

if [ $# -ne 1 ] || ! [[ "$1" =~ ^[a-z]{2,3}(_[A-Z]{2})?$ ]]; then
    echo "usage: bash scripts/translations.sh LANGUAGE   (en, de, uk, pt_BR, ...)" >&2
    exit 2
fi
install_packages qt6-l10n-tools
mkdir -p "$ROOT/assets/translations"
cd "$ROOT"
# The folders whose texts the player reads; Translate() of the rules reads as Qt's translate().
/usr/lib/qt6/bin/lupdate -locations relative -tr-function-alias translate+=Translate \
    game flow ui platform app editor levels -source-language ru -target-language "$1" \
    -ts "assets/translations/grubbleton_$1.ts"
