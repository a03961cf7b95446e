#!/usr/bin/env bash
# make-clips.sh OUT  writes the game's sound clips into OUT as 44.1 kHz mono 16-bit WAVs, one per
# clip that content/assets/clips.json names; each lasts the length given there (the effects one
# second, the music four).
set -euo pipefail
out=$1
mkdir -p "$out"
effect() { sox -n -r 44100 -c 1 -b 16 "$out/$1.wav" synth 1 "${@:2}" fade q 0.005 1 0.6 gain -6; }
effect ButtonClick sine 880
effect Cancel sine 440-220
effect Lose sine 330-110
effect RewardCollect sine 660-1320

# The music: four bars of plucked arpeggios over a bass note each, every note faded out before
# the next, so the clip starts and ends in silence and loops without a click.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
note() { sox -n -r 44100 -c 1 -b 16 "$work/$1.wav" synth "$2" "$3" "$4" fade q 0.005 "$2" "$5"; }
melody=() bass=()
i=0
for n in C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4; do
  note "m$i" 0.25 pluck "$n" 0.08
  melody+=("$work/m$i.wav")
  i=$((i + 1))
done
for n in C2 A1 F1 G1; do
  note "b$n" 1 triangle "$n" 0.3
  bass+=("$work/b$n.wav")
done
sox "${melody[@]}" "$work/melody.wav"
sox "${bass[@]}" "$work/bass.wav"
sox -m "$work/melody.wav" "$work/bass.wav" "$out/Music.wav" gain -3
