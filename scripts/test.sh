#!/usr/bin/env bash
# Builds everything and runs every test, stage by stage (docs/hacking.md says what each proves).
# A failing stage does not stop the others; the run ends with a table of the stages, their
# times and results, and fails when one failed. GRB_STAGES="build tests ..." runs only the
# stages named (the rest show as skipped).
#
# Two lanes share the two processors. The stages run one after another in the foreground; the
# builds they need later (Qt for Windows where the cache lacks it, the sanitized build, the
# fuzzers, the game for Windows) are made meanwhile in the background at the lowest priority,
# from the processor time the stages leave (their end-to-end tests mostly wait on windows), and
# a stage that needs one waits for it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$ROOT/scripts/windows-common.sh"
source "$ROOT/scripts/fuzz-common.sh"
source "$ROOT/scripts/stages.sh"

# Whether the stage is one to run.
wanted() { [ -z "${GRB_STAGES:-}" ] || [[ ",${GRB_STAGES// /,}," == *",$1,"* ]]; }

# Every package of every stage at once, and Debian's source packages for Qt's sources.
packages() {
    install_packages "${GRB_PACKAGES[@]}" "${GRB_TEST_PACKAGES[@]}" \
        "${GRB_WINDOWS_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${GRB_WEB_PACKAGES[@]}" \
        "${GRB_WEB_TEST_PACKAGES[@]}"
    enable_source_packages
}
run_stage packages packages

# The background lane: each build's output goes to BACKGROUND/NAME.log, its exit status to
# BACKGROUND/NAME.status and its seconds to BACKGROUND/NAME.seconds once it has ended.
BACKGROUND="$(mktemp -d)"
trap 'rm -rf "$BACKGROUND"' EXIT
background_step() {
    local name="$1" started=$SECONDS status=0
    shift
    (nice -n 19 "$@") >"$BACKGROUND/$name.log" 2>&1 || status=$?
    echo $((SECONDS - started)) >"$BACKGROUND/$name.seconds"
    echo "$status" >"$BACKGROUND/$name.status"
}
# Waits for a background build, shows what it printed and records it in the table (with the
# time it took in the background); fails when it failed.
await_background() {
    local name="$1" waited=$SECONDS
    if [ ! -f "$BACKGROUND/$name.status" ] && [ ! -f "$BACKGROUND/$name.log" ]; then
        return 0  # not asked for
    fi
    while [ ! -f "$BACKGROUND/$name.status" ]; do
        sleep 2
    done
    echo "---- $name, built in the background in $(minutes_and_seconds \
        "$(cat "$BACKGROUND/$name.seconds")") (waited $(minutes_and_seconds \
        $((SECONDS - waited))) for it):"
    tail -n 60 "$BACKGROUND/$name.log"
    return "$(cat "$BACKGROUND/$name.status")"
}
# Adds the background builds that have ended to the table, below the stage that took them.
record_background() {
    local name status
    for name in "$@"; do
        [ -f "$BACKGROUND/$name.status" ] || continue
        status="$(cat "$BACKGROUND/$name.status")"
        if [ "$status" -eq 0 ]; then
            record_stage "  $name (background)" "$(cat "$BACKGROUND/$name.seconds")" passed
        else
            record_stage "  $name (background)" "$(cat "$BACKGROUND/$name.seconds")" \
                "FAILED ($status)"
        fi
    done
}
# In the order the stages need them: Qt for Windows, the longest, last but one, so that the
# sanitized stage's tests run while it builds.
background_lane() {
    if wanted sanitized; then
        background_step "sanitized-build" bash -c \
            'source "$1/scripts/sanitized.sh"; build_sanitized' _ "$ROOT"
    fi
    if wanted fuzz; then
        background_step "fuzz-build" bash -c \
            'source "$1/scripts/fuzz-common.sh"; build_fuzzers' _ "$ROOT"
    fi
    if wanted windows && ! bash "$ROOT/scripts/windows-qt.sh" --cached-only >/dev/null; then
        background_step "qt-windows" bash "$ROOT/scripts/windows-qt.sh"
    fi
    if wanted windows; then
        # The game for Windows takes the host build's Media folder.
        while [ ! -f "$BACKGROUND/host-build.status" ]; do
            sleep 2
        done
        if [ -f "$BACKGROUND/qt-windows.status" ] &&
            [ "$(cat "$BACKGROUND/qt-windows.status")" != 0 ]; then
            return
        fi
        background_step "windows-build" bash -c \
            'source "$1/scripts/common.sh"; source "$1/scripts/windows-common.sh"
             QT_MINGW="$(bash "$1/scripts/windows-qt.sh" --cached-only)"
             configure_windows && cmake --build "$WINDOWS_BUILD" -j"$(nproc)"' _ "$ROOT"
    fi
}
# Announced before the lane starts, so that a stage never waits for a build nobody makes.
wanted windows && ! bash "$ROOT/scripts/windows-qt.sh" --cached-only >/dev/null &&
    touch "$BACKGROUND/qt-windows.log"
wanted sanitized && touch "$BACKGROUND/sanitized-build.log"
wanted fuzz && touch "$BACKGROUND/fuzz-build.log"
wanted windows && touch "$BACKGROUND/windows-build.log"
background_lane &
lane=$!

# The host build: the game, the editor, the tools, the tests and the benchmarks.
host_build() {
    local status=0
    configure_and_build || status=$?
    echo "$status" >"$BACKGROUND/host-build.status"
    return "$status"
}
if wanted build; then
    run_stage build host_build
else
    record_stage build 0 skipped
    echo 0 >"$BACKGROUND/host-build.status"
fi

# Every test of the host build: unit and scenario, the windows offscreen, the programs in Xvfb.
host_tests() {
    cd "$BUILD"
    ctest --output-on-failure -j"$(nproc)"
}
run_stage tests host_tests

# The Debian package, checked by Debian's tools, unpacked and played as a player installs it.
run_stage installed bash "$ROOT/scripts/test-installed.sh"

# The game in a browser: the page built by Emscripten and played in headless Chromium.
run_stage web bash "$ROOT/scripts/web-test.sh"

# Everything once more under AddressSanitizer and UndefinedBehaviorSanitizer, every test, then
# three minutes of the monkey playing the desktop program with random input.
sanitized() {
    await_background sanitized-build || return
    bash "$ROOT/scripts/sanitize.sh"
}
run_stage sanitized sanitized
record_background sanitized-build

# The fuzz harnesses (clang): their seeds, then each harness for a bounded time.
fuzz() {
    await_background fuzz-build || return
    bash "$ROOT/scripts/fuzz.sh"
}
run_stage fuzz fuzz
record_background fuzz-build

# Two hours of virtual play on every level, in both builds side by side: no crash, no sanitizer
# report, memory that does not grow.
run_stage soak bash "$ROOT/scripts/soak.sh"

# The game for Windows: built, tested under Wine, packed and tried as a player uses it.
windows() {
    await_background qt-windows || return
    await_background windows-build || return
    bash "$ROOT/scripts/windows-tests.sh"
}
run_stage windows windows
wait "$lane" || true
record_background qt-windows windows-build

mkdir -p "$BUILD"
stage_table | tee "$BUILD/test-stages.txt"
stages_passed
