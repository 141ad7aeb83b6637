#!/usr/bin/env bash
# Writes the ICU data the browser build ships into OUT/icudt72l.dat: of the libraries' data, only
# what the game's line and word breaks read, with the Chinese and Japanese dictionary cut to the
# words the game's texts contain. ICU's dictionary breaker only looks up words that occur in the
# text it breaks, so the cut breaks those texts as the full dictionary does; the texts' breaks
# under both are compared before the data is used.
#   tools/web/icu-data.sh BUILD OUT   (BUILD: build-web/, with cmake/ and prefix/ in it)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
out="$2"
work="$build/icu"
full="$build/prefix/share/icu/icudt72l.dat"
# What ubrk_open(UBRK_LINE or UBRK_WORD, "zh") reads, and the dictionary engine's own data.
keep=(brkitr/res_index.res brkitr/root.res brkitr/zh.res brkitr/ja.res brkitr/line.brk
  brkitr/line_cj.brk brkitr/word.brk brkitr/cjdict.dict nfkc.nrm)

dictcut() { node --no-experimental-fetch "$build/cmake/node/longshot-dictcut.js" "$@"; }

rm -rf "$work"
mkdir -p "$work/full" "$work/cut/brkitr" "$out"
cp "$full" "$work/full/"
python3 "$root/tools/web/texts.py" "$root" >"$work/texts.json"
dictcut words "$work/full" "$work/texts.json" >"$work/words.txt"
gendict --uchars -q "$work/words.txt" "$work/cut/brkitr/cjdict.dict" >"$work/gendict.log" 2>&1 ||
  { cat "$work/gendict.log" >&2; echo "web: gendict failed on $work/words.txt" >&2; exit 1; }
echo brkitr/cjdict.dict >"$work/add.txt"
icupkg --ignore-deps -l "$full" | grep -vxF -f <(printf '%s\n' "${keep[@]}") >"$work/remove.txt"
icupkg --ignore-deps -r "$work/remove.txt" -s "$work/cut" -a "$work/add.txt" "$full" \
  "$work/cut/icudt72l.dat" 2>"$work/icupkg.log"

dictcut breaks "$work/full" "$work/texts.json" >"$work/full-breaks.txt"
dictcut breaks "$work/cut" "$work/texts.json" >"$work/cut-breaks.txt"
if ! cmp -s "$work/full-breaks.txt" "$work/cut-breaks.txt"; then
  diff "$work/full-breaks.txt" "$work/cut-breaks.txt" | head -5 >&2
  echo "web: the cut ICU data breaks the texts of $work/texts.json unlike the full data" >&2
  exit 1
fi
cp "$work/cut/icudt72l.dat" "$out/"
echo "web: ICU data cut to $(wc -l <"$work/words.txt") dictionary words ($(stat -c%s "$out/icudt72l.dat") bytes)"
