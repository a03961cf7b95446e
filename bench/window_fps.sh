#!/usr/bin/env bash
# bench/window_fps.sh [citydrive]  frames per second of the window at 1280x720 under Xvfb with
# Mesa's software renderer, in the city on foot with its traffic, and each frame's game step
# beside its drawing. Prints the window's cost line for the city; at least 60 frames a second.
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${1:-build/release/app/citydrive}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/city.jsonl" <<'SCRIPT'
{"t": 1.5, "action": "press", "object": "AcceptButton"}
{"t": 16, "action": "press", "object": "PlayButton"}
{"t": 17.5, "action": "press", "object": "FreeRoamButton"}
SCRIPT
# No ads are filled, so the city's frames are all the world and its interface.
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$exe" --window --size 1280x720 --save "$work/save" --fill-rate 0 --quiet \
    --script "$work/city.jsonl" --seconds 60 > "$work/out.txt"
line="$(grep '^Window frames in City' "$work/out.txt")"
echo "$line"
fps="$(echo "$line" | sed -E 's/.*\(([0-9.]+) per second\).*/\1/')"
awk -v fps="$fps" 'BEGIN { if (fps < 60) { print "below 60 frames a second"; exit 1 } }'
