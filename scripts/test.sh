#!/usr/bin/env bash
# Builds everything and runs every test, stage by stage (docs/hacking.md says what each proves).
# A failing stage does not stop the others; the run ends with a table of the stages, their
# times and results, and fails when one failed. GRB_STAGES="build tests ..." runs only the
# stages named (the rest show as skipped).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"
source "$ROOT/scripts/fuzz-common.sh"
source "$ROOT/scripts/stages.sh"

# Every package of every stage at once, and Debian's source packages for Qt's sources.
packages() {
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}" \
        "${GRB_WINDOWS_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    enable_source_packages
}
run_stage packages packages

# Qt for Windows, where the cache outside the repository lacks it: built in the background at
# the lowest priority, so that it takes the processor time the other stages leave (their tests
# mostly wait on windows); the Windows stage waits for it.
QT_LOG="$(mktemp)"
QT_STATUS="$(mktemp)"
qt_pid=""
qt_started=$SECONDS
if [ -z "${GRB_STAGES:-}" ] || [[ ",${GRB_STAGES// /,}," == *",windows,"* ]]; then
    if ! bash "$ROOT/scripts/windows-qt.sh" --cached-only >/dev/null; then
        echo "Qt for Windows is not in the cache: building it in the background ($QT_LOG)"
        (
            status=0
            nice -n 19 bash "$ROOT/scripts/windows-qt.sh" >/dev/null 2>"$QT_LOG" || status=$?
            echo "$status" >"$QT_STATUS"
        ) &
        qt_pid=$!
    fi
fi

# The host build: the game, the editor, the tools, the tests and the benchmarks.
run_stage build configure_and_build

# Every test of the host build: unit and scenario, the windows offscreen, the programs in Xvfb.
host_tests() {
    cd "$BUILD"
    ctest --output-on-failure -j"$(nproc)"
}
run_stage tests host_tests

# The Debian package, checked by Debian's tools, unpacked and played as a player installs it.
run_stage installed bash "$ROOT/scripts/test-installed.sh"

# Everything once more under AddressSanitizer and UndefinedBehaviorSanitizer, every test, then
# three minutes of the monkey playing the desktop program with random input.
run_stage sanitized bash "$ROOT/scripts/sanitize.sh"

# The fuzz harnesses (clang): their seeds, then each harness for a bounded time.
run_stage fuzz bash "$ROOT/scripts/fuzz.sh"

# Two hours of virtual play on every level, in both builds side by side: no crash, no sanitizer
# report, memory that does not grow.
run_stage soak bash "$ROOT/scripts/soak.sh"

# The game for Windows: built, tested under Wine, packed and tried as a player uses it.
windows() {
    if [ -n "$qt_pid" ]; then
        echo "waiting for Qt for Windows, building since $(minutes_and_seconds \
            $((SECONDS - qt_started))) ago"
        wait "$qt_pid" || true
        echo "Qt for Windows built in $(minutes_and_seconds $((SECONDS - qt_started)))," \
            "exit status $(cat "$QT_STATUS")"
        if [ "$(cat "$QT_STATUS")" != 0 ]; then
            tail -n 40 "$QT_LOG"
            return 1
        fi
    fi
    bash "$ROOT/scripts/windows-tests.sh"
}
run_stage windows windows
rm -f "$QT_LOG" "$QT_STATUS"

mkdir -p "$BUILD"
stage_table | tee "$BUILD/test-stages.txt"
stages_passed
