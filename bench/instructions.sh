#!/usr/bin/env bash
# Runs bench_InstructionsBench under callgrind and prints the instruction counts of its regions
# with the ratios that matter.
set -euo pipefail
bin=${1:-build/release/bench/bench_InstructionsBench}
out=$(mktemp -d)
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bin" >/dev/null 2>"$out/log"
declare -A count
for f in "$out"/cg.out*; do
    label=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^totals: //p; s/^summary: //p' "$f" | head -n 1)
    [ -n "$label" ] && count[$label]=$total
done
rm -rf "$out"
dispatch=${count[update_dispatch_100000_calls]}
plain=${count[plain_virtual_loop_100000_calls]}
with=${count[frame_with_1000_resumes]}
without=${count[frame_with_0_resumes]}
awk -v d="$dispatch" -v p="$plain" -v w="$with" -v wo="$without" 'BEGIN {
    printf "update dispatch: %.1f instructions a call, plain virtual loop: %.1f, ratio %.3f\n", d/100000, p/100000, d/p
    printf "routine resume (with its next wait): %.1f instructions\n", (w-wo)/1000
}'
