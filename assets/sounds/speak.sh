#!/bin/bash
# Speaks every line of a text list with one of the Italian Festival voices and finishes each
# recording for the game: 22050 Hz, 16-bit mono, common loudness, a little silence after it.
#
#   speak.sh VOICE LIST OUT_DIR WORK_DIR FINISHER [finisher options...]
#
# VOICE is lp (female) or pc (male). LIST holds "name words..." lines in UTF-8; blank lines and
# lines starting with # are skipped. Festival reads Latin-1, so the words are converted first.
set -euo pipefail

voice=$1 list=$2 out=$3 work=$4 finisher=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
rate=22050

mkdir -p "$out" "$work"
script="$work/speak.scm"
names=()
lines=()
while IFS= read -r line || [[ -n $line ]]; do
    [[ -z ${line//[[:space:]]/} || $line == \#* ]] && continue
    words=${line#* }
    if [[ $words == *'"'* || $words == *'\'* ]]; then
        echo "speak.sh: quotes and backslashes are not allowed: $line" >&2
        exit 1
    fi
    names+=("${line%% *}")
    lines+=("$words")
done < "$list"
{
    echo "(voice_${voice}_diphone)"
    echo "(load \"$here/festival_quiet.scm\")"
    for i in "${!names[@]}"; do
        echo "(brenvola_say \"${lines[$i]}\" \"$work/${names[$i]}.raw.wav\")"
    done
} | iconv -f UTF-8 -t ISO-8859-1 > "$script"

festival -b "$script"

for name in "${names[@]}"; do
    # sox only changes the rate (and removes the rumble below the voice); the finisher does the rest.
    sox -R -V1 "$work/$name.raw.wav" -e floating-point -b 32 "$work/$name.rate.wav" highpass 70 rate -v "$rate"
    "$finisher" "$work/$name.rate.wav" "$out/$name.wav" "$@"
done
