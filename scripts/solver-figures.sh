#!/usr/bin/env bash
# The level solver's figures on a folder of level sources: for each level, whether it was
# proven (grbsim plays the script and wins), proven impossible or not decided, the seconds, the
# positions played and the peak memory of the grbsolve process; then the share proven, the
# worst and the total time.
#
#   bash scripts/solver-figures.sh BIN_DIR FOLDER [GRBSOLVE_OPTION...]
#
# BIN_DIR holds grbsolve, grbsim, grblevel and the built Media folder. Each level is packed into
# level 1 of a copy of that Media folder and solved from there, the way every grbsolve reads
# levels. FOLDER may be assets/levels (the shipped levels) or a set under bench/levels. Without
# options grbsolve has its default budget, a time; `--max-states N` gives every run the same
# positions to play.
set -euo pipefail

if [[ $# -lt 2 ]]; then
    echo "usage: solver-figures.sh BIN_DIR FOLDER [GRBSOLVE_OPTION...]" >&2
    exit 2
fi
bin=$1
folder=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -rL "$bin/Media" "$work/Media"

proven=0
impossible=0
count=0
total=0
worst=0
worst_level=-
printf '%-26s %-18s %8s %10s %8s\n' level result seconds positions peak_MB
for source in $(ls "$folder"/*.txt | sort -V); do
    name=$(basename "$source" .txt)
    count=$((count + 1))
    if ! "$bin/grblevel" pack "$source" "$work/Media/1.grb" 2>/dev/null; then
        printf '%-26s %-18s\n' "$name" unreadable
        continue
    fi
    set +e
    /usr/bin/time -f '%e %M' -o "$work/time" "$bin/grbsolve" --media "$work/Media" "$@" 1 \
        >"$work/script" 2>"$work/err"
    status=$?
    set -e
    read -r seconds kilobytes < <(tail -1 "$work/time")
    positions=$(sed -n 's/.* \([0-9]*\) \(states\|positions\).*/\1/p' "$work/err" | tail -1)
    case $status in
        0)
            if [ "$("$bin/grbsim" --media "$work/Media" "$work/script" 2>/dev/null |
                grep -o '"outcome":"[^"]*"' | tr '\n' ' ')" = '"outcome":"won" ' ]; then
                result=proven
                proven=$((proven + 1))
            else
                result="script LOSES"
            fi
            ;;
        3)
            result=impossible
            impossible=$((impossible + 1))
            ;;
        *) result="not decided" ;;
    esac
    printf '%-26s %-18s %8.2f %10s %8d\n' "$name" "$result" "$seconds" "${positions:-?}" \
        $((kilobytes / 1024))
    total=$(echo "$total + $seconds" | bc)
    if (($(echo "$seconds > $worst" | bc))); then
        worst=$seconds
        worst_level=$name
    fi
done
echo "proven $proven of $count, proven impossible $impossible; worst $worst s ($worst_level), total $total s"
