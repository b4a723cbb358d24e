#!/bin/bash
# Records the spoken phrases and number files of data/VOICE with the espeak-ng
# speech synthesiser, trims the silence around each with sox and normalises it.
# Needs the Debian packages espeak-ng and sox.
#
#   tools/voice/make-voice.sh [out-folder]     (default: data/VOICE)
#
# Each file is a 22,050 Hz mono 16-bit WAV file with a short pause after the
# speech, so that files played one after another ("aos", a number, "degrees")
# stay apart.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here/../../data/VOICE}
voice=${TARVIK_VOICE:-en-us}
speed=${TARVIK_VOICE_SPEED:-155}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

say() { # file text
    local file=$1 text=$2
    espeak-ng -v "$voice" -s "$speed" -g 2 -w "$tmp/raw.wav" "$text"
    # Cut the leading and trailing silence, level to -1 dBFS, pad 80 ms.
    sox "$tmp/raw.wav" -r 22050 -c 1 -b 16 "$out/$file" \
        silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse norm -1 pad 0 0.08
}

# The phrases, by the file names the program plays.
say welcome.wav  "Welcome to Tarvik"
say 3min.wav     "Acquisition in three minutes"
say aos.wav      "Satellite visible at"
say 3d.wav       "Calculating radiation diagram"
say degrees.wav  "degrees"
say los.wav      "Loss of satellite signal"
say mercator.wav "Drawing Mercator projection"
say equidist.wav "Drawing equidistant projection"
say sin.wav      "Drawing sinusoidal projection"
say hammer.wav   "Drawing Hammer projection"
say ortho.wav    "Drawing orthographic projection"
say newsat.wav   "New satellite selected"
say ant-stud.wav "Antenna analysis"
say propag.wav   "Propagation analysis"

# The number files: 1 to 19, the tens 20 to 90 and the hundreds 100 to 900.
units=(zero one two three four five six seven eight nine)
teens=(ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen)
tens=(zero ten twenty thirty forty fifty sixty seventy eighty ninety)
for d in 1 2 3 4 5 6 7 8 9; do
    say "$d.WAV" "${units[$d]}"
    say "${d}00.WAV" "${units[$d]} hundred"
done
for d in 0 1 2 3 4 5 6 7 8 9; do
    say "1$d.WAV" "${teens[$d]}"
done
for d in 2 3 4 5 6 7 8 9; do
    say "${d}0.WAV" "${tens[$d]}"
done
echo "$(ls "$out" | wc -l) files in $out"
