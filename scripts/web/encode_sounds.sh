#!/usr/bin/env bash
# The browser build's sounds: every WAV that soundgen made from the recipes, encoded as Ogg Vorbis
# (oggenc, Debian's vorbis-tools), which the page's mixer decodes with its built-in decoder. The
# same WAVs give the same files: each stream's serial number comes from its name, not the clock.
#   usage: scripts/web/encode_sounds.sh <wav-dir> <out-dir> [quality (2)]
set -euo pipefail
wavs=$1
out=$2
quality=${3:-2}
command -v oggenc >/dev/null || { echo "encode_sounds: oggenc missing (apt-get install vorbis-tools)" >&2; exit 1; }
mkdir -p "$out"
# Nothing of an earlier build stays behind (a WAV, or a sound since taken out of the catalogue).
find "$out" -maxdepth 1 -type f \( -name '*.wav' -o -name '*.ogg' \) -delete
encode() { # wav out quality
  local name serial
  name=$(basename "$1" .wav)
  serial=$(( 0x$(printf '%s' "$name" | sha256sum | cut -c1-7) ))
  oggenc -Q -q "$3" --serial "$serial" -o "$2/$name.ogg" "$1"
}
export -f encode
find "$wavs" -maxdepth 1 -name '*.wav' -print0 | sort -z |
  xargs -0 -P "${JOBS:-4}" -I{} bash -c 'encode "$1" "$2" "$3"' _ {} "$out" "$quality"
count=$(find "$out" -maxdepth 1 -name '*.ogg' | wc -l)
[[ $count -gt 0 ]] || { echo "encode_sounds: no sounds in $wavs" >&2; exit 1; }
