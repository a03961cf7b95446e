#!/usr/bin/env bash
# make-clips.sh OUT  writes the game's sound clips into OUT as 44.1 kHz mono 16-bit WAVs, one per
# clip that content/assets/clips.json names; each lasts the length given there (one second).
set -euo pipefail
out=$1
mkdir -p "$out"
effect() { sox -n -r 44100 -c 1 -b 16 "$out/$1.wav" synth 1 "${@:2}" fade q 0.005 1 0.6 gain -6; }
effect ButtonClick sine 880
effect Cancel sine 440-220
effect Lose sine 330-110
effect RewardCollect sine 660-1320
