#!/usr/bin/env bash
# The fuzz harnesses built with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-fuzz/): every seed of the corpora run once, then each harness fuzzed for a bounded time,
# as many at once as the machine has processors.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

# Seconds of fuzzing per harness.
FUZZ_SECONDS="${GRB_FUZZ_SECONDS:-15}"

install_packages "${FUZZ_PACKAGES[@]}"

started=$(date +%s)
build_fuzzers
built=$(date +%s)

# A failing seed does not stop the fuzzing: both are reported, and either fails the script.
failed=()
if ! ctest --test-dir "$FUZZ_BUILD" --output-on-failure -j"$(nproc)" -L fuzz; then
    if is_tracer_crash "$FUZZ_BUILD/Testing/Temporary/LastTest.log"; then
        echo "== LeakSanitizer's tracer crashed (the sanitizer's runtime, not the game):" \
            "the failed seeds once more"
        ctest --test-dir "$FUZZ_BUILD" --output-on-failure --rerun-failed || failed+=("seeds")
    else
        failed+=("seeds")
    fi
fi
seeded=$(date +%s)

make_fuzz_tmp
# One harness in the background: it fuzzes a copy of its seeds, so that the new inputs it keeps
# stay in the build; its summary goes to HARNESS.summary.
fuzz_one() {
    local harness="$1" corpus="$FUZZ_BUILD/fuzz/corpus/$1" log="$FUZZ_BUILD/fuzz/$1.log"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp -R "$ROOT/fuzz/corpus/$harness/." "$corpus/"
    run_harness "$harness" "$FUZZ_SECONDS" "$corpus" "$log"
    {
        echo "$harness: $RUN_INPUTS inputs, $RUN_CPU s of processor time" \
            "($(per_cpu_second "$RUN_INPUTS" "$RUN_CPU") per processor second), exit status" \
            "$RUN_STATUS"
        if [ "$RUN_STATUS" -ne 0 ]; then
            tail -n 60 "$log"
            echo "$harness failed; the input is kept in $FUZZ_BUILD/fuzz/artifacts/$harness/"
        fi
    } >"$FUZZ_BUILD/fuzz/$harness.summary"
    return "$RUN_STATUS"
}
declare -A running=()
finish_one() {
    local pid="$1" harness="${running[$1]}"
    wait "$pid" || failed+=("$harness")
    cat "$FUZZ_BUILD/fuzz/$harness.summary"
    unset "running[$pid]"
}
for harness in "${FUZZ_HARNESSES[@]}"; do
    while [ ${#running[@]} -ge "$(nproc)" ]; do
        wait -n || true
        for pid in "${!running[@]}"; do
            kill -0 "$pid" 2>/dev/null || finish_one "$pid"
        done
    done
    echo "== $harness: fuzzing for $FUZZ_SECONDS s"
    fuzz_one "$harness" &
    running[$!]="$harness"
done
for pid in "${!running[@]}"; do
    finish_one "$pid"
done
finished=$(date +%s)

echo "fuzzing build $((built - started)) s, seeds $((seeded - built)) s," \
    "fuzzing $((finished - seeded)) s"
if [ ${#failed[@]} -ne 0 ]; then
    echo "the seeds or the fuzzing failed: ${failed[*]}"
    exit 1
fi
