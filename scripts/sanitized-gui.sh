#!/usr/bin/env bash
# Shared by the scripts that run the desktop program under AddressSanitizer and
# UndefinedBehaviorSanitizer: builds it into build-sanitize-gui/ with gcc, our code instrumented
# (the program, the media module it loads, the display-mode watcher, the tests and tools) and Qt
# and the system's libraries as they are; sets the sanitizers' options.
#
# gcc, as in the normal build: the windows' code is built and kept free of warnings with it, and
# its sanitizer runtime is one shared library that the program and the module it loads share.
# The fuzzing build (clang, without the windows) gives the rest of the code clang's view.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

SANITIZE_GUI_BUILD="${GRB_SANITIZE_GUI_BUILD_DIR:-$ROOT/build-sanitize-gui}"

# Leaks inside the third-party libraries the program loads (their own caches, kept to the end);
# the file names no code of ours.
LSAN_SUPPRESSIONS="$ROOT/scripts/lsan-third-party.supp"

# A sanitizer report ends the process (the code is built with -fno-sanitize-recover=all).
# GRB_SANITIZER_LOGS, when set, is a folder where each report is written as a file of its own,
# so that reports of programs started by tests and by the monkey are found too.
sanitizer_options() {
    local logs="${GRB_SANITIZER_LOGS:-}" asan ubsan
    asan="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
    ubsan="print_stacktrace=1:halt_on_error=1"
    if [ -n "$logs" ]; then
        asan+=":log_path=$logs/asan"
        ubsan+=":log_path=$logs/ubsan"
    fi
    export ASAN_OPTIONS="$asan${GRB_EXTRA_ASAN_OPTIONS:+:$GRB_EXTRA_ASAN_OPTIONS}"
    export UBSAN_OPTIONS="$ubsan"
    export LSAN_OPTIONS="suppressions=$LSAN_SUPPRESSIONS:print_suppressions=0"
}

# Configures the sanitized build and builds the given targets.
build_sanitized_gui() {
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}"
    # The build runs some of its own programs (the media makers, the tests' listing).
    GRB_SANITIZER_LOGS="" sanitizer_options
    CC=gcc CXX=g++ cmake -S "$ROOT" -B "$SANITIZE_GUI_BUILD" -DGRB_SANITIZE=ON \
        -DGRB_BUILD_BENCHMARKS=OFF -DGRB_WERROR=ON
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake --build "$SANITIZE_GUI_BUILD" -j"$(nproc)" "${targets[@]}"
}

# The reports left in a GRB_SANITIZER_LOGS folder, printed; fails when there is one.
no_sanitizer_reports() {
    local logs="$1" reports
    reports="$(find "$logs" -type f \( -name 'asan.*' -o -name 'ubsan.*' \) | sort)"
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
