#!/usr/bin/env bash
# A fuzzing campaign: runs each harness in turn for the given time (at the lowest priority, one
# process at a time), then merges what it found into the committed corpora, minimised.
#
#   bash scripts/fuzz-campaign.sh SECONDS_PER_HARNESS [HARNESS...]
#
# Every harness by default. GRB_FUZZ_RUNS=N also ends each run after N inputs, whichever comes
# first, so that a campaign of a given number of inputs survives a busy machine. The inputs a
# campaign keeps build up in build-fuzz/fuzz/campaign/ from one campaign to the next;
# fuzz/corpus/HARNESS receives only the fewest of them that reach behaviour the corpus did not.
# Hand-named seeds there (kept faults, typical files) always stay.
# Each run is added to build-fuzz/fuzz/campaign.log, whose totals are printed at the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
    echo "usage: $0 SECONDS_PER_HARNESS [HARNESS...]" >&2
    exit 2
fi
seconds="$1"
shift
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=("${FUZZ_HARNESSES[@]}")
fi
for harness in "${harnesses[@]}"; do
    known=no
    for name in "${FUZZ_HARNESSES[@]}"; do
        [ "$harness" = "$name" ] && known=yes
    done
    if [ "$known" = no ]; then
        echo "unknown harness $harness; the harnesses are: ${FUZZ_HARNESSES[*]}" >&2
        exit 2
    fi
done

install_packages "${FUZZ_PACKAGES[@]}"
build_fuzzers "${harnesses[@]}"
make_fuzz_tmp

campaign="$FUZZ_BUILD/fuzz/campaign"
record="$FUZZ_BUILD/fuzz/campaign.log"
mkdir -p "$campaign"

# The committed corpus's entries that libFuzzer named after their content; all others are
# named by hand.
is_hashed() { [[ "$(basename "$1")" =~ ^[0-9a-f]{40}$ ]]; }

# Merges the campaign's inputs into fuzz/corpus/HARNESS: the hand-named seeds first, then the
# fewest of the other entries and the campaign's inputs (smallest first) that add coverage.
merge_into_corpus() {
    local harness="$1"
    local committed="$ROOT/fuzz/corpus/$harness"
    local fresh
    fresh=$(mktemp -d "$campaign/merge.XXXXXX")
    local file
    for file in "$committed"/*; do
        if ! is_hashed "$file"; then
            cp "$file" "$fresh/"
        fi
    done
    TMPDIR="$FUZZ_TMP" nice -n 19 "$FUZZ_BUILD/fuzz/$harness" -merge=1 -rss_limit_mb=2048 \
        -timeout=10 "$fresh" "$committed" "$campaign/$harness" \
        >"$campaign/$harness.merge.log" 2>&1 || {
        tail -n 30 "$campaign/$harness.merge.log"
        echo "$harness: merging failed; fuzz/corpus/$harness is left as it was"
        rm -rf "$fresh"
        return 1
    }
    for file in "$committed"/*; do
        if is_hashed "$file"; then
            rm "$file"
        fi
    done
    for file in "$fresh"/*; do
        if is_hashed "$file"; then
            cp "$file" "$committed/"
        fi
    done
    rm -rf "$fresh"
}

failed=()
for harness in "${harnesses[@]}"; do
    work="$campaign/$harness"
    mkdir -p "$work"
    for file in "$ROOT/fuzz/corpus/$harness"/*; do
        [ -e "$work/$(basename "$file")" ] || cp "$file" "$work/"
    done
    before=$(find "$ROOT/fuzz/corpus/$harness" -type f | wc -l)
    echo "== $harness: fuzzing for $seconds s"
    # At the lowest priority on a busy machine a run may wait for the processor for seconds:
    # the limit for one input, in wall-clock time, is a minute rather than the tests' 10 s.
    run_harness "$harness" "$seconds" "$work" "$campaign/$harness.log" 19 60
    rate=$(per_cpu_second "$RUN_INPUTS" "$RUN_CPU")
    echo "$harness: $RUN_INPUTS inputs in $RUN_WALL s, $RUN_CPU s of processor time," \
        "$rate per processor second, exit status $RUN_STATUS"
    printf '%s %s %s %s %s %s\n' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$harness" "$RUN_INPUTS" \
        "$RUN_CPU" "$RUN_WALL" "$RUN_STATUS" >>"$record"
    if [ "$RUN_STATUS" -ne 0 ]; then
        if timed_out_only_under_load "$harness" "$campaign/$harness.log" "$RUN_ARTIFACT"; then
            echo "$harness: stopped early on the time limit for one input, but that input runs" \
                "quickly at normal priority: the run was starved, not slow ($RUN_ARTIFACT)"
        else
            tail -n 60 "$campaign/$harness.log"
            echo "$harness failed; the input is kept in $FUZZ_BUILD/fuzz/artifacts/$harness/"
            failed+=("$harness")
        fi
    fi
    if merge_into_corpus "$harness"; then
        after=$(find "$ROOT/fuzz/corpus/$harness" -type f | wc -l)
        size=$(du -sk --apparent-size "$ROOT/fuzz/corpus/$harness" | cut -f1)
        echo "$harness: fuzz/corpus/$harness now holds $after entries (was $before), $size KB"
    else
        failed+=("$harness merge")
    fi
done

echo "== every campaign run so far ($record)"
awk '{ inputs[$2] += $3; cpu[$2] += $4; wall[$2] += $5; runs[$2]++ }
    END {
        for (h in inputs) {
            printf "%s: %d inputs in %d runs, %.0f s, %.0f s of processor time, %d per processor second\n",
                h, inputs[h], runs[h], wall[h], cpu[h], (cpu[h] > 0 ? inputs[h] / cpu[h] : 0)
        }
    }' "$record" | sort

if [ ${#failed[@]} -ne 0 ]; then
    echo "the campaign found faults or could not merge: ${failed[*]}"
    exit 1
fi
