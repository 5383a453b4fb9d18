#!/usr/bin/env bash
# Runs a command in an X display of its own: Xvfb picks a free display number and tells it once
# it takes connections, the command runs with DISPLAY set to it, then the display is stopped.
# Fails, without running the command, when no display could be started: a command never sends
# its keys to another program's screen.
# Usage: with-xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] [--xvfb ARGUMENT]... [--] COMMAND [ARGUMENT...]
#   (default screen 1024x768x24; --xvfb passes an argument to Xvfb, such as -wr; exits with the
#   command's status)
set -uo pipefail

screen=1024x768x24
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --screen) screen="$2"; shift 2 ;;
        --xvfb) extra+=("$2"); shift 2 ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: with-xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] [--xvfb ARGUMENT]... [--] COMMAND" \
        "[ARGUMENT...]" >&2
    exit 2
fi

folder="$(mktemp -d)"
server=""
command=""
stop() {
    if [ -n "$command" ]; then
        kill "$command" 2>/dev/null
        wait "$command" 2>/dev/null
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$folder"
}
trap stop EXIT
trap 'exit 143' TERM INT

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp ${extra[@]+"${extra[@]}"} 3>"$folder/display" \
    2>"$folder/xvfb.log" &
server=$!
# The number arrives once the server takes connections.
for _ in $(seq 200); do
    [ -s "$folder/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
number="$(tr -dc '0-9' <"$folder/display")"
if [ -z "$number" ]; then
    echo "with-xvfb.sh: Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    exit 1
fi

# In the background, so that a stop asked of this script (a test's time limit) reaches it; with
# the interrupt and quit signals at their defaults, as a command started in the foreground has
# them (a shell's background command would ignore them).
(
    trap - INT QUIT
    DISPLAY=":$number" exec "$@"
) &
command=$!
wait "$command"
status=$?
command=""
exit "$status"
