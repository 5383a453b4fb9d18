#!/usr/bin/env bash
# The soak: two hours of virtual play on every level through grbsim, with holes dug, enemies
# added and removed through the console, gravity switched, levels restarted, saved and loaded.
# Fails on a crash, on a sanitizer report (in the sanitizer build) or when memory keeps growing.
#   scripts/soak.sh [BUILD_DIR...]   (default: build/, and build-sanitize/ when it exists)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
HOURS="${GRB_SOAK_HOURS:-2}"

# One level's soak script: a fixed pseudo-random mix of play and commands.
make_script() {
    local level="$1" hours="$2"
    awk -v level="$level" -v hours="$hours" 'BEGIN {
        srand(level)
        split("left right up down space", keys, " ")
        split("grbcalltenhunters grbhaltlastfoenow grbhaltallfoesnow grbfloatingenabled grbfloatingcancel grbrevealexitladder", words, " ")
        print "level " level
        end = hours * 3600000; t = 0
        while (t < end) {
            r = rand()
            if (r < 0.80) { print "key " keys[int(rand() * 5) + 1]; print "wait 200"; t += 200 }
            else if (r < 0.86) { print "wait 2000"; t += 2000 }
            else if (r < 0.90) { print "console " words[int(rand() * 6) + 1] }
            else if (r < 0.93) { print "save" }
            else if (r < 0.95) { print "load" }
            else if (r < 0.97) { print "rerun" }
            else if (r < 0.98) { print "pause 3000"; t += 3000 }
            else if (r < 0.99) { print "level " level }
            else { print "console grbhaltallfoesnow"; print "wait 6000"; t += 6000 }
        }
        print "state"
    }'
}

# Plays a script through grbsim; prints its peak resident memory in KB, or fails.
play() {
    local grbsim="$1" media="$2" script="$3" out="$4"
    local peak="$out.peak"
    local status=0
    /usr/bin/time -o "$peak" -f "%M" "$grbsim" --media "$media" "$script" > "$out" 2> "$out.err" ||
        status=$?
    if [ "$status" -ne 0 ] && is_tracer_crash "$out.err"; then
        echo "LeakSanitizer's tracer crashed at grbsim's end (the sanitizer's runtime, not the" \
            "game): $script once more" >&2
        status=0
        /usr/bin/time -o "$peak" -f "%M" "$grbsim" --media "$media" "$script" > "$out" \
            2> "$out.err" || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        echo "grbsim failed on $script:" >&2
        head -20 "$out.err" >&2
        return 1
    fi
    if [ -s "$out.err" ] || ! tail -1 "$out" | grep -q '"state"'; then
        echo "grbsim reported a problem on $script:" >&2
        head -20 "$out.err" >&2
        return 1
    fi
    cat "$peak"
}

# One level: the soak, and the same play twice as long; memory must not grow with play time.
# Under the sanitizers memory is not compared (their allocator holds freed memory back for a
# while on purpose): there the soak looks for crashes and sanitizer reports.
soak_level() {
    local grbsim="$1" media="$2" level="$3" work="$4" sanitized="$5"
    make_script "$level" "$HOURS" > "$work/soak-$level.txt"
    local peak long
    peak="$(play "$grbsim" "$media" "$work/soak-$level.txt" "$work/out-$level")" || return 1
    if [ "$sanitized" = 1 ]; then
        echo "level $level: ok under the sanitizers"
        return 0
    fi
    make_script "$level" "$((HOURS * 2))" > "$work/long-$level.txt"
    long="$(play "$grbsim" "$media" "$work/long-$level.txt" "$work/long-out-$level")" || return 1
    if [ "$long" -gt $((peak + peak / 10 + 2048)) ]; then
        echo "level $level: memory grows with play time: $peak KB after ${HOURS} h, $long KB after $((HOURS * 2)) h"
        return 1
    fi
    echo "level $level: ok, peak memory $peak KB after ${HOURS} h, $long KB after $((HOURS * 2)) h"
}

builds=("$@")
if [ ${#builds[@]} -eq 0 ]; then
    builds=("$ROOT/build")
    [ -x "$ROOT/build-sanitize/bin/grbsim" ] && builds+=("$ROOT/build-sanitize")
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Every level of one build in turn; prints what it found and fails when a level failed.
soak_build() {
    local build="$1" grbsim="$1/bin/grbsim" media count sanitized started failed=0
    media="$(mktemp -d)"
    cp "$build"/bin/Media/*.grb "$build/bin/Media/Levels.ini" "$media/"
    count="$(tr -dc '0-9' < "$media/Levels.ini")"
    sanitized=0
    if grep -qE '^GRB_(FUZZ|SANITIZE):BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
        sanitized=1
    fi
    echo "== soak of $count levels, $HOURS h each, with $grbsim"
    started=$SECONDS
    for level in $(seq 1 "$count"); do
        soak_level "$grbsim" "$media" "$level" "$media" "$sanitized" || failed=1
    done
    echo "== $((SECONDS - started)) s"
    rm -rf "$media"
    return $failed
}

# The builds side by side, one processor each; each one's report printed as it ends.
outputs="$(mktemp -d)"
trap 'rm -rf "$outputs"' EXIT
pids=()
for i in "${!builds[@]}"; do
    soak_build "${builds[i]}" >"$outputs/$i" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
    wait "${pids[i]}" || failed=1
    cat "$outputs/$i"
done
exit $failed
