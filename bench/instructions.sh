#!/usr/bin/env bash
# Runs bench_InstructionsBench under callgrind and prints the instruction counts of its regions
# with the ratios that matter.
set -euo pipefail
bin=${1:-build/release/bench/bench_InstructionsBench}
out=$(mktemp -d)
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "$bin" >"$out/stdout" 2>"$out/log"
declare -A count
for f in "$out"/cg.out*; do
    label=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^totals: //p; s/^summary: //p' "$f" | head -n 1)
    [ -n "$label" ] && count[$label]=$total
done
# How many wheel rays each of the ray regions casts.
rays=$(sed -n 's/^wheel rays: \([0-9]*\) a round, \([0-9]*\) rounds$/\1 \2/p' "$out/stdout" | awk '{print $1 * $2}')
rm -rf "$out"
dispatch=${count[update_dispatch_100000_calls]}
plain=${count[plain_virtual_loop_100000_calls]}
with=${count[frame_with_1000_resumes]}
without=${count[frame_with_0_resumes]}
city=${count[city_120_frames_with_traffic]}
bullet=${count[bullet_steps_of_120_city_frames]}
bullet_moving=${count[bullet_moving_the_traffic_in_120_city_frames]}
still=${count[city_120_frames_without_traffic]}
load=${count[city_scene_load_again]}
menu=${count[menu_scene_load_again]}
startup=${count[start_up_check_and_load]}
first=${count[city_scene_first_load]}
foot=${count[city_120_frames_on_foot]}
race=${count[race_120_frames]}
rays_bullet=${count[wheel_rays_bullet_ray_test]}
rays_walk=${count[wheel_rays_tree_walk]}
rays_gathered=${count[wheel_rays_gathered]}
awk -v d="$dispatch" -v p="$plain" -v w="$with" -v wo="$without" -v c="$city" -v b="$bullet" -v bm="$bullet_moving" -v s="$still" \
    -v l="$load" -v m="$menu" -v su="$startup" -v fl="$first" -v f="$foot" -v r="$race" \
    -v rb="$rays_bullet" -v rw="$rays_walk" -v rg="$rays_gathered" -v n="$rays" 'BEGIN {
    printf "update dispatch: %.1f instructions a call, plain virtual loop: %.1f, ratio %.3f\n", d/100000, p/100000, d/p
    printf "routine resume (with its next wait): %.1f instructions\n", (w-wo)/1000
    printf "city frame in the car, 40 traffic cars: %.0f instructions, Bullet'"'"'s steps alone: %.0f, ratio %.2f\n",
           c/120, b/120, c/b
    printf "  against Bullet moving the same traffic cars itself once a frame: %.0f instructions, ratio %.2f\n",
           bm/120, c/bm
    printf "city frame on foot: %.0f instructions; in the car against it: %.2fx\n", f/120, c/f
    printf "traffic car: %.0f instructions a frame\n", (c-s)/120/40
    printf "race frame: %.0f instructions\n", r/120
    printf "wheel ray: %.0f instructions through Bullet'"'"'s ray test, %.0f walking the tree, %.0f four at a time (%.2fx)\n",
           rb/n, rw/n, rg/n, rb/rg
    printf "city scene loaded again: %.0f instructions, menu scene loaded again: %.0f\n", l, m
    printf "start-up (content check and load): %.0f instructions, city scene first loaded: %.0f\n", su, fl
}'
