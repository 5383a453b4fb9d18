#!/usr/bin/env bash
# Builds the tests and fuzz harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the tests, then runs each harness for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

# Seconds of fuzzing per harness (about a minute for the four together).
FUZZ_SECONDS="${GRB_FUZZ_SECONDS:-15}"

install_packages "${FUZZ_PACKAGES[@]}"

started=$(date +%s)
build_sanitized
built=$(date +%s)

# A failing test does not stop the fuzzing: both are reported, and either fails the script.
# The tests replay every seed of the corpora once (<harness>_seeds).
failed=()
(cd "$SANITIZE_BUILD" && ctest --output-on-failure -j"$(nproc)") || failed+=("ctest")
tested=$(date +%s)

make_fuzz_tmp
# Each harness fuzzes a copy of its seeds, so that the new inputs it keeps stay in the build.
for harness in "${FUZZ_HARNESSES[@]}"; do
    corpus="$SANITIZE_BUILD/fuzz/corpus/$harness"
    log="$SANITIZE_BUILD/fuzz/$harness.log"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp -R "$ROOT/fuzz/corpus/$harness/." "$corpus/"
    echo "== $harness: fuzzing for $FUZZ_SECONDS s"
    run_harness "$harness" "$FUZZ_SECONDS" "$corpus" "$log"
    echo "$harness: $RUN_INPUTS inputs, $RUN_CPU s of processor time" \
        "($(per_cpu_second "$RUN_INPUTS" "$RUN_CPU") per processor second), exit status $RUN_STATUS"
    if [ "$RUN_STATUS" -ne 0 ]; then
        tail -n 60 "$log"
        echo "$harness failed; the input is kept in $SANITIZE_BUILD/fuzz/artifacts/$harness/"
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
