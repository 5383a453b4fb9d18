#!/usr/bin/env bash
# Builds the tests and fuzz harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the tests, then runs each harness for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SANITIZE_BUILD="${GRB_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
# Seconds of fuzzing per harness (about a minute for the four together).
FUZZ_SECONDS="${GRB_FUZZ_SECONDS:-15}"
HARNESSES=(fuzz_level_decode fuzz_level_load fuzz_saved_cfg fuzz_settings)

# libFuzzer and the sanitizer runtimes come with clang's runtime package.
install_packages cmake make pkg-config libgtest-dev clang libclang-rt-14-dev

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

started=$(date +%s)
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$SANITIZE_BUILD" -DGRB_BUILD_GUI=OFF \
    -DGRB_BUILD_BENCHMARKS=OFF -DGRB_FUZZ=ON -DGRB_WERROR=ON
cmake --build "$SANITIZE_BUILD" -j"$(nproc)"
built=$(date +%s)

# A failing test does not stop the fuzzing: both are reported, and either fails the script.
failed=()
(cd "$SANITIZE_BUILD" && ctest --output-on-failure -j"$(nproc)") || failed+=("ctest")
tested=$(date +%s)

# The harnesses write their files under TMPDIR for every input: on a disk that is a few
# milliseconds per file, in memory (tmpfs) a few microseconds.
fuzz_tmp=""
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    fuzz_tmp=$(mktemp -d /dev/shm/grb-fuzz.XXXXXX)
    trap 'rm -rf "$fuzz_tmp"' EXIT
fi

# Each harness fuzzes a copy of its seeds, so that the new inputs it keeps stay in the build.
# A crash, a leak, a sanitizer report or a slow unit ends the harness with a non-zero status
# and leaves the input that caused it in the harness's artifacts folder.
for harness in "${HARNESSES[@]}"; do
    corpus="$SANITIZE_BUILD/fuzz/corpus/$harness"
    artifacts="$SANITIZE_BUILD/fuzz/artifacts/$harness/"
    log="$SANITIZE_BUILD/fuzz/$harness.log"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    cp -R "$ROOT/fuzz/corpus/$harness/." "$corpus/"
    echo "== $harness: fuzzing for $FUZZ_SECONDS s"
    status=0
    TMPDIR="${fuzz_tmp:-${TMPDIR:-/tmp}}" "$SANITIZE_BUILD/fuzz/$harness" "$corpus" -max_total_time="$FUZZ_SECONDS" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "$harness: ${executions:-?} executions, exit status $status"
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "$harness failed; the input is kept in $artifacts"
        failed+=("$harness")
    fi
done
finished=$(date +%s)

echo "sanitizer build $((built - started)) s, tests $((tested - built)) s," \
    "fuzzing $((finished - tested)) s"
if [ ${#failed[@]} -ne 0 ]; then
    echo "sanitizer tests or fuzzing failed: ${failed[*]}"
    exit 1
fi
