#!/bin/sh
# Regenerates the program's built-in assets under resources/ (or the folder given):
#   gr_bmp.png                     the track diagram's tile sheet      (TileSheet.cpp)
#   snd_tele.wav, snd_aank.wav     the telephone ring and the chime   (Sounds.cpp)
#   xolvancel16.otb, OFL-Terminus.txt
#                                  the 8 × 16 cell font: Terminus 16 px renamed "Xolvan Cel"
#                                  (CellFont.cpp, then fonttosfnt), with its licence
#
# The results are committed; the normal build never runs this. Needs g++, zlib and FreeType
# headers, and the Debian packages xfonts-terminus and xfonts-utils (fonttosfnt).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../resources"}
mkdir -p "$out"
out=$(cd "$out" && pwd)

terminus=/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz
licence=/usr/share/doc/xfonts-terminus/copyright
for need in "$terminus" "$licence"; do
  [ -r "$need" ] || { echo "missing $need (install xfonts-terminus)" >&2; exit 1; }
done
command -v fonttosfnt >/dev/null || { echo "missing fonttosfnt (install xfonts-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cxx=${CXX:-g++}
"$cxx" -std=c++20 -O1 -Wall -Wextra -o "$work/TileSheet" "$here/TileSheet.cpp" -lz
"$cxx" -std=c++20 -O1 -Wall -Wextra -o "$work/Sounds" "$here/Sounds.cpp"
"$cxx" -std=c++20 -O1 -Wall -Wextra $(pkg-config --cflags freetype2) -o "$work/CellFont" \
  "$here/CellFont.cpp" $(pkg-config --libs freetype2)

"$work/TileSheet" "$out/gr_bmp.png"
"$work/Sounds" "$out"

# The licence reserves the name "Terminus Font": the family becomes "Xolvan Cel", glyphs unchanged.
"$work/CellFont" "$terminus" "$work/xolvancel16.bdf" "Xolvan Cel"
fonttosfnt -o "$out/xolvancel16.otb" "$work/xolvancel16.bdf"

{
  echo "The font xolvancel16.otb is Terminus Font 16 px (ter-u16n, from the Debian package"
  echo "xfonts-terminus), converted to a single-size OpenType bitmap font and renamed \"Xolvan Cel\","
  echo "because the licence below reserves the name \"Terminus Font\". The glyphs are unchanged."
  echo
  echo "Copyright (C) 2019 Dimitar Toshkov Zhekov (as recorded in the font)"
  echo
  sed -n '/^Terminus Font is licensed/,/^=====/p' "$licence" | sed '$d'
} >"$out/OFL-Terminus.txt"

echo "assets written to $out"
