#!/usr/bin/env bash
# Line coverage reached from the fuzz corpora alone (fuzz/corpus/HARNESS, every input run once)
# in the readers of the game's files: the level codec, the item reader, saved progress and the
# settings files. Fails when any of them has fewer lines reached than the minimum.
#
#   bash scripts/fuzz-coverage.sh [MINIMUM_PERCENT]      (95 by default)
#
# Builds the harnesses into build-coverage/ with clang's source-based coverage; the report per
# function and line is left in build-coverage/coverage/ (text and HTML).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"

minimum="${1:-95}"
COVERAGE_BUILD="${GRB_COVERAGE_BUILD_DIR:-$ROOT/build-coverage}"
# The files measured, as the ends of their paths.
measured=(game/modCrypto.cpp game/Conversions.cpp flow/SavedProgress.cpp flow/Settings.cpp)

install_packages "${FUZZ_PACKAGES[@]}"
coverage_flags="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$COVERAGE_BUILD" -DGRB_BUILD_GUI=OFF \
    -DGRB_BUILD_BENCHMARKS=OFF -DGRB_BUILD_TESTS=OFF -DGRB_FUZZ=ON -DGRB_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$coverage_flags" -DCMAKE_EXE_LINKER_FLAGS="$coverage_flags"
targets=()
for harness in "${FUZZ_HARNESSES[@]}"; do
    targets+=(--target "$harness")
done
cmake --build "$COVERAGE_BUILD" -j"$(nproc)" "${targets[@]}"

make_fuzz_tmp
out="$COVERAGE_BUILD/coverage"
rm -rf "$out"
mkdir -p "$out"
objects=()
for harness in "${FUZZ_HARNESSES[@]}"; do
    binary="$COVERAGE_BUILD/fuzz/$harness"
    # Inputs given as files are each run once, whole, and nothing is fuzzed.
    LLVM_PROFILE_FILE="$out/$harness.profraw" TMPDIR="$FUZZ_TMP" "$binary" \
        -rss_limit_mb=2048 "$ROOT/fuzz/corpus/$harness"/* >"$out/$harness.log" 2>&1 || {
        tail -n 30 "$out/$harness.log"
        echo "$harness failed on its own corpus"
        exit 1
    }
    if [ ${#objects[@]} -eq 0 ]; then
        objects+=("$binary")
    else
        objects+=(-object "$binary")
    fi
done
llvm-profdata merge -sparse "$out"/*.profraw -o "$out/corpora.profdata"

# Each harness has its own LLVMFuzzerTestOneInput and helpers: llvm-cov warns that their data
# differ between the programs. The files measured are built once, into the libraries.
llvm-cov report "${objects[@]}" -instr-profile="$out/corpora.profdata" >"$out/report.txt" \
    2>"$out/llvm-cov.log"
llvm-cov show "${objects[@]}" -instr-profile="$out/corpora.profdata" -format=html \
    -output-dir="$out/html" >/dev/null 2>>"$out/llvm-cov.log"
llvm-cov show "${objects[@]}" -instr-profile="$out/corpora.profdata" -format=text \
    >"$out/lines.txt" 2>>"$out/llvm-cov.log"

# The line columns of the report: "Lines", "Missed Lines" and the "Cover" after them.
columns=$(head -n 1 "$out/report.txt")
failed=()
printf '%-24s %7s %7s %8s\n' "file" "lines" "missed" "reached"
for file in "${measured[@]}"; do
    row=$(awk -v file="$file" -v header="$columns" '
        BEGIN {
            n = split(header, names, /  +/)
            for (i = 1; i <= n; i++) {
                if (names[i] == "Lines") lines = i
            }
        }
        substr($1, length($1) - length(file) + 1) == file {
            # The header names are one column each, "Filename" included.
            print $(lines), $(lines + 1), $(lines + 2)
        }' "$out/report.txt")
    if [ -z "$row" ]; then
        echo "$file: not in the coverage report" >&2
        failed+=("$file")
        continue
    fi
    read -r total missed percent <<<"$row"
    printf '%-24s %7s %7s %8s\n' "$file" "$total" "$missed" "$percent"
    if awk -v p="${percent%\%}" -v m="$minimum" 'BEGIN { exit !(p < m) }'; then
        failed+=("$file")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "below $minimum % of lines reached: ${failed[*]}"
    echo "lines not reached (count 0) are listed in $out/lines.txt; HTML in $out/html/"
    exit 1
fi
echo "every file has at least $minimum % of its lines reached from the corpora" \
    "(report: $out/report.txt, HTML: $out/html/index.html)"
