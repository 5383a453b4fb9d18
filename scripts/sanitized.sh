#!/usr/bin/env bash
# Shared by the scripts that run the game under AddressSanitizer and UndefinedBehaviorSanitizer:
# builds the one sanitized build, build-sanitize/, with gcc: our code instrumented (the rules,
# the tools, the desktop program, the media module it loads, the display-mode watcher, the editor
# and every test), Qt and the system's libraries as they are; sets the sanitizers' options and
# reads their reports.
#
# gcc, as in the normal build: the windows' code is built and kept free of warnings with it, and
# its sanitizer runtime is one shared library that the program and the module it loads share.
# The fuzzing build (clang, the harnesses alone, scripts/fuzz.sh) gives the code they drive
# clang's view.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SANITIZE_BUILD="${GRB_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"

# Leaks inside the third-party libraries the program loads (their own caches, kept to the end);
# the file names no code of ours.
LSAN_SUPPRESSIONS="$ROOT/scripts/lsan-third-party.supp"

# A sanitizer report ends the process (the code is built with -fno-sanitize-recover=all).
# GRB_SANITIZER_LOGS, when set, is a folder where each report is written as a file of its own,
# named after the program and its process, so that reports of programs started by tests and by
# the monkey are found too.
sanitizer_options() {
    local logs="${GRB_SANITIZER_LOGS:-}" asan ubsan
    asan="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
    ubsan="print_stacktrace=1:halt_on_error=1"
    if [ -n "$logs" ]; then
        asan+=":log_path=\"$logs/asan\":log_exe_name=1"
        ubsan+=":log_path=\"$logs/ubsan\":log_exe_name=1"
    fi
    export ASAN_OPTIONS="$asan${GRB_EXTRA_ASAN_OPTIONS:+:$GRB_EXTRA_ASAN_OPTIONS}"
    export UBSAN_OPTIONS="$ubsan"
    # Quoted: the sanitizers' options are split at blanks and colons, which a path may hold.
    export LSAN_OPTIONS="suppressions=\"$LSAN_SUPPRESSIONS\":print_suppressions=0"
}

# Configures the sanitized build and builds the given targets (everything when none are given).
build_sanitized() {
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
    # The build runs some of its own programs (the media makers, the tests' listing).
    GRB_SANITIZER_LOGS="" sanitizer_options
    use_ninja_in "$SANITIZE_BUILD"
    CC=gcc CXX=g++ cmake --preset sanitize -S "$ROOT" -B "$SANITIZE_BUILD"
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake --build "$SANITIZE_BUILD" -j"$(nproc)" "${targets[@]}"
}

# The reports left in a GRB_SANITIZER_LOGS folder: prints them and fails when there is one.
# With "--tracer-crashes-apart" the tracer's own crashes are moved to the folder's tracer/
# subfolder first and named; then only the other reports count.
no_sanitizer_reports() {
    local logs="$1" reports
    if [ "${2:-}" = "--tracer-crashes-apart" ]; then
        while read -r report; do
            [ -n "$report" ] || continue
            if is_tracer_crash "$report"; then
                mkdir -p "$logs/tracer"
                mv "$report" "$logs/tracer/"
                echo "LeakSanitizer's tracer crashed in $(basename "$report") (the sanitizer's" \
                    "runtime, not the game)"
            fi
        done < <(find "$logs" -maxdepth 1 -type f \( -name 'asan.*' -o -name 'ubsan.*' \))
    fi
    reports="$(find "$logs" -maxdepth 1 -type f \( -name 'asan.*' -o -name 'ubsan.*' \) | sort)"
    if [ -z "$reports" ]; then
        echo "sanitizer reports: none"
        return 0
    fi
    echo "sanitizer reports: $(wc -l <<<"$reports")"
    while read -r report; do
        echo "== $report"
        head -n 80 "$report"
    done <<<"$reports"
    return 1
}

# Whether a tracer crash was set apart by no_sanitizer_reports in the folder.
tracer_crashed() { [ -d "$1/tracer" ]; }

# The exit status of a script whose only failure was the tracer's crash: its caller runs it once
# more.
TRACER_CRASH_STATUS=75
