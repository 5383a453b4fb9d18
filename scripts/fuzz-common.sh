#!/usr/bin/env bash
# Shared set-up for the fuzzing scripts: the harnesses, the clang build that holds them
# (build-fuzz/, AddressSanitizer and UndefinedBehaviorSanitizer), the sanitizer settings and one
# bounded run of a harness.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

FUZZ_HARNESSES=(fuzz_level_decode fuzz_level_load fuzz_saved_cfg fuzz_settings)
FUZZ_BUILD="${GRB_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
# libFuzzer and the sanitizer runtimes come with clang's runtime package; GNU time measures the
# processor time of a run.
FUZZ_PACKAGES=(cmake make pkg-config libgtest-dev clang libclang-rt-14-dev llvm time)

# Inputs made while fuzzing are at most this long: a plain level text, the longest file the game
# reads, is about 2 KB. Longer seeds (a level file over the decoder's limit) are replayed whole by
# the tests and the coverage run.
FUZZ_MAX_LEN=4096

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Configures the fuzzing build (clang, AddressSanitizer, UndefinedBehaviorSanitizer, the
# harnesses) and builds the given harnesses, every one when none are given.
build_fuzzers() {
    use_ninja_in "$FUZZ_BUILD"
    CC=clang CXX=clang++ cmake --preset fuzz -S "$ROOT" -B "$FUZZ_BUILD"
    local harnesses=("$@") targets=()
    if [ ${#harnesses[@]} -eq 0 ]; then
        harnesses=("${FUZZ_HARNESSES[@]}")
    fi
    for target in "${harnesses[@]}"; do
        targets+=(--target "$target")
    done
    cmake --build "$FUZZ_BUILD" -j"$(nproc)" "${targets[@]}"
}

# The harnesses write their files under TMPDIR for every input: on a disk that is a few
# milliseconds per file, in memory (tmpfs) a few microseconds. Sets FUZZ_TMP, removed at exit.
make_fuzz_tmp() {
    FUZZ_TMP="${TMPDIR:-/tmp}"
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        FUZZ_TMP=$(mktemp -d /dev/shm/grb-fuzz.XXXXXX)
        trap 'rm -rf "$FUZZ_TMP"' EXIT
    fi
}

# run_harness HARNESS SECONDS CORPUS_DIR LOG [NICE [TIMEOUT]]: fuzzes for SECONDS on
# CORPUS_DIR, which keeps the new inputs. A crash, a leak, a sanitizer report or an input that
# runs longer than TIMEOUT seconds (10 by default) ends the run with a non-zero status and
# leaves the input in the harness's artifacts folder. Sets RUN_STATUS, RUN_INPUTS (inputs run),
# RUN_CPU (processor seconds, user and system), RUN_WALL (seconds it ran) and RUN_ARTIFACT (the
# input kept, if any).
run_harness() {
    local harness="$1" seconds="$2" corpus="$3" log="$4" niceness="${5:-0}" timeout="${6:-10}"
    local artifacts="$FUZZ_BUILD/fuzz/artifacts/$harness/"
    local times started
    times=$(mktemp)
    mkdir -p "$corpus" "$artifacts"
    RUN_STATUS=0
    started=$(date +%s)
    TMPDIR="$FUZZ_TMP" /usr/bin/time -f "%U %S" -o "$times" \
        nice -n "$niceness" "$FUZZ_BUILD/fuzz/$harness" "$corpus" \
        -max_total_time="$seconds" -max_len="$FUZZ_MAX_LEN" -rss_limit_mb=2048 \
        -timeout="$timeout" -print_final_stats=1 ${GRB_FUZZ_RUNS:+-runs="$GRB_FUZZ_RUNS"} \
        -artifact_prefix="$artifacts" >"$log" 2>&1 || RUN_STATUS=$?
    RUN_WALL=$(($(date +%s) - started))
    RUN_INPUTS=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    RUN_INPUTS="${RUN_INPUTS:-0}"
    RUN_CPU=$(awk 'END { printf "%.2f", $1 + $2 }' "$times")
    RUN_ARTIFACT=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    rm -f "$times"
}

# timed_out_only_under_load HARNESS LOG ARTIFACT: true when the run ended on libFuzzer's limit
# for one input (a limit of wall-clock time) and the input, run again at normal priority, stays
# well within it: the run was starved of processor time, the input is not slow.
timed_out_only_under_load() {
    local harness="$1" log="$2" artifact="$3"
    grep -q "ERROR: libFuzzer: timeout" "$log" && [ -n "$artifact" ] && [ -f "$artifact" ] &&
        TMPDIR="$FUZZ_TMP" "$FUZZ_BUILD/fuzz/$harness" -timeout=10 -runs=10 "$artifact" \
            >"$log.replay" 2>&1
}

# Inputs per processor second, as a whole number.
per_cpu_second() {
    awk -v n="$1" -v t="$2" 'BEGIN { printf "%d", (t > 0 ? n / t : 0) }'
}
