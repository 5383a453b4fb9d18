#!/usr/bin/env bash
# Runs the benchmarks (built by the test command) and reports the level-load ratio: LoadLevel
# end to end against a baseline that only copies the level file and reads it back; then the
# level solver's worst and total time over the shipped levels.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
configure_and_build grb_bench grb_solver_bench
json="$(mktemp)"
"$BUILD/bin/grb_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json "$@"
# Median CPU time of LoadLevel/N over that of CopyAndReadBack/N, for every level.
awk -F'"' '
    /"name":/ { name = $4 }
    /"cpu_time":/ { split($0, parts, ":"); gsub(/[ ,]/, "", parts[2]); time[name] = parts[2] }
    END {
        for (name in time) {
            if (name ~ /^BM_LoadLevel\/[0-9]+_median$/) {
                level = name; sub(/^BM_LoadLevel\//, "", level); sub(/_median$/, "", level)
                base = time["BM_CopyAndReadBack/" level "_median"]
                if (base > 0) printf "level %s: load %.1f us, baseline %.1f us, ratio %.2f (target at most 3)\n", level, time[name], base, time[name] / base
            }
        }
    }' "$json" | sort -n -k2
rm -f "$json"

# The level solver over every shipped level: the worst level and the total, wall clock and
# processor time.
"$BUILD/bin/grb_solver_bench" --benchmark_filter=ProveAllShippedLevels
