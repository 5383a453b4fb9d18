#!/usr/bin/env bash
# Stages of a long command: each runs in turn under a heading, its time and result are kept, a
# failing stage does not stop the next, and a table of all of them ends the run.
# Source it; run_stage NAME COMMAND [ARGUMENT...]; stage_table; stages_passed.

STAGE_NAMES=()
STAGE_SECONDS=()
STAGE_RESULTS=()
STAGES_STARTED=$SECONDS

# Runs the command as the stage NAME (in a subshell, so that an `exit` or `set -e` in it ends
# only the stage). With GRB_STAGES set (names separated by spaces or commas), stages not named
# there are skipped.
run_stage() {
    local name="$1" started status
    shift
    if [ -n "${GRB_STAGES:-}" ] && ! [[ ",${GRB_STAGES// /,}," == *",$name,"* ]]; then
        record_stage "$name" 0 skipped
        return 0
    fi
    printf '\n==================== %s ====================\n' "$name"
    started=$SECONDS
    status=0
    ("$@") || status=$?
    if [ "$status" -eq 0 ]; then
        record_stage "$name" $((SECONDS - started)) passed
    else
        record_stage "$name" $((SECONDS - started)) "FAILED ($status)"
    fi
    printf '==================== %s: %s in %s\n' "$name" "${STAGE_RESULTS[-1]}" \
        "$(minutes_and_seconds "${STAGE_SECONDS[-1]}")"
    return 0
}

# Keeps a stage's outcome for the table: NAME SECONDS RESULT.
record_stage() {
    STAGE_NAMES+=("$1")
    STAGE_SECONDS+=("$2")
    STAGE_RESULTS+=("$3")
}

minutes_and_seconds() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

stage_table() {
    local i width=5
    for i in "${!STAGE_NAMES[@]}"; do
        [ ${#STAGE_NAMES[i]} -gt "$width" ] && width=${#STAGE_NAMES[i]}
    done
    printf '\n%-*s  %7s  %s\n' "$width" "stage" "time" "result"
    for i in "${!STAGE_NAMES[@]}"; do
        printf '%-*s  %7s  %s\n' "$width" "${STAGE_NAMES[i]}" \
            "$(minutes_and_seconds "${STAGE_SECONDS[i]}")" "${STAGE_RESULTS[i]}"
    done
    printf '%-*s  %7s\n' "$width" "total" "$(minutes_and_seconds $((SECONDS - STAGES_STARTED)))"
}

# True when no stage failed.
stages_passed() {
    local result
    for result in "${STAGE_RESULTS[@]}"; do
        [[ "$result" == FAILED* ]] && return 1
    done
    return 0
}
