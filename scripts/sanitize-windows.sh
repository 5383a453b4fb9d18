#!/usr/bin/env bash
# The desktop program's windows under AddressSanitizer and UndefinedBehaviorSanitizer (see
# scripts/sanitized-gui.sh): the window, lettering, media player, display, editor and
# end-to-end tests in the sanitized build, then three minutes of the monkey. Any sanitizer
# report, in a test or in a program a test starts, fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/sanitized-gui.sh"

started=$(date +%s)
build_sanitized_gui grubbleton grubbleton-media grbmodeguard grb_media grbmonkey grbedit grbsim \
    grblevel grb_window_tests grb_lettering_tests grb_media_players_tests grb_e2e_tests \
    grb_sound_e2e_tests grb_display_tests grb_editor_tests grb_editor_e2e_tests grb_ui_tests \
    grb_monkey_tests
built=$(date +%s)

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
failed=()
(
    export GRB_SANITIZER_LOGS="$logs"
    sanitizer_options
    cd "$SANITIZE_GUI_BUILD"
    ctest --output-on-failure -j"$(nproc)" -R \
        '^(window_tests|lettering_tests_.*|media_players_tests|end_to_end|sound_end_to_end|display_tests|editor_tests|editor_end_to_end|IntroTest\..*|Monkey.*|PlayerFilesWatchTest\..*)$'
) || failed+=("tests")
no_sanitizer_reports "$logs" || failed+=("sanitizer reports")
tested=$(date +%s)

GRB_MONKEY_BUILT=1 bash "$ROOT/scripts/monkey.sh" 180 "${GRB_MONKEY_SEED:-}" || failed+=("monkey")
finished=$(date +%s)

echo "sanitized window build $((built - started)) s, tests $((tested - built)) s," \
    "monkey $((finished - tested)) s"
if [ ${#failed[@]} -ne 0 ]; then
    echo "the sanitized windows failed: ${failed[*]}"
    exit 1
fi
