#!/usr/bin/env bash
# The one sanitized build (scripts/sanitized.sh): everything built under AddressSanitizer and
# UndefinedBehaviorSanitizer, every test run in it (unit, scenario, window and end-to-end), then
# three minutes of the monkey. Any sanitizer report, in a test or in a program a test starts,
# fails the run. LeakSanitizer's own tracer crashing at a process's exit (a fault of the
# sanitizer's runtime, which reports nothing) is named and the tests or the monkey run once
# more; any other failure fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/sanitized.sh"

started=$(date +%s)
build_sanitized
built=$(date +%s)

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
# A test may start the game as another user (the Wayland test runs its compositor and the game as
# nobody when run as root): every process may leave its report.
chmod 1777 "$logs"

# The sanitized build's tests with their reports in LOGS; ctest's own arguments follow.
sanitized_ctest() {
    local logs="$1"
    shift
    (
        export GRB_SANITIZER_LOGS="$logs"
        sanitizer_options
        ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j"$(nproc)" "$@"
    )
}

failed=()
status=0
sanitized_ctest "$logs" || status=$?
reported=0
no_sanitizer_reports "$logs" --tracer-crashes-apart || reported=1
if [ "$reported" -eq 0 ] && tracer_crashed "$logs"; then
    # Nothing but the tracer's crash: the failed tests once more, or, where no test failed (the
    # crash was in a program a test started), every test.
    again="$(mktemp -d)"
    chmod 1777 "$again"
    if [ "$status" -ne 0 ]; then
        echo "== the failed tests once more, after LeakSanitizer's tracer crashed"
        status=0
        sanitized_ctest "$again" --rerun-failed || status=$?
    else
        echo "== every test once more, after LeakSanitizer's tracer crashed"
        sanitized_ctest "$again" || status=$?
    fi
    no_sanitizer_reports "$again" || reported=1
    rm -rf "$again"
fi
[ "$status" -eq 0 ] || failed+=("tests")
[ "$reported" -eq 0 ] || failed+=("sanitizer reports")
tested=$(date +%s)

status=0
GRB_MONKEY_BUILT=1 bash "$ROOT/scripts/monkey.sh" 180 "${GRB_MONKEY_SEED:-}" || status=$?
if [ "$status" -eq "$TRACER_CRASH_STATUS" ]; then
    echo "== the monkey once more, after LeakSanitizer's tracer crashed"
    status=0
    GRB_MONKEY_BUILT=1 bash "$ROOT/scripts/monkey.sh" 180 "${GRB_MONKEY_SEED:-}" || status=$?
fi
[ "$status" -eq 0 ] || failed+=("monkey")
finished=$(date +%s)

echo "sanitized build $((built - started)) s, tests $((tested - built)) s," \
    "monkey $((finished - tested)) s"
if [ ${#failed[@]} -ne 0 ]; then
    echo "the sanitized build failed: ${failed[*]}"
    exit 1
fi
