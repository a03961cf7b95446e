#!/usr/bin/env bash
# Summarises a frame-time file of citydrive --frame-times: the frames that flushed the store
# apart from the rest, and of those the city's frames (scene 2, a frame that loads it included) on
# foot (20 ms physics steps) and in a car or a race (5 ms steps), the latter also by the mission in
# play, each with its median, 99th percentile and longest frame (microseconds).
set -euo pipefail
file=${1:?usage: bench/frame_times.sh FILE}
summary() {
    sort -n | awk -v what="$1" '{ t[NR] = $1 } END {
        if (NR == 0) { printf "%s: none\n", what; exit }
        p50 = t[int((NR - 1) * 0.50) + 1]; p99 = t[int((NR - 1) * 0.99) + 1]
        printf "%s: %d frames, median %.1f us, p99 %.1f us (%.2fx median), longest %.1f us\n",
               what, NR, p50, p99, p99 / p50, t[NR] }'
}
awk '$2 == 0 { print $1 }' "$file" | summary "frames that flush nothing"
awk '$2 == 0 && $4 == 2 { print $1 }' "$file" | summary "  of them in the city"
awk '$2 == 0 && $4 == 2 && $5 == 20 { print $1 }' "$file" | summary "    on foot"
awk '$2 == 0 && $4 == 2 && $5 == 5 { print $1 }' "$file" | summary "    in a car or a race"
# The same frames by the mission in play ("-": none).
for mission in $(awk '$2 == 0 && $4 == 2 && $5 == 5 { print $6 }' "$file" | sort -u); do
    awk -v m="$mission" '$2 == 0 && $4 == 2 && $5 == 5 && $6 == m { print $1 }' "$file" | summary "      $mission"
done
awk '$2 == 0 && $4 != 2 { print $1 }' "$file" | summary "  of them in the splash and the menu"
awk '$2 > 0 { print $1 }' "$file" | summary "frames that flush the store"
awk '{ print $1 }' "$file" | summary "all frames"
awk '$2 == 0 && $1 > 1000 { n++ } END { printf "frames over 1 ms that flush nothing: %d\n", n }' "$file"
