#!/usr/bin/env bash
# Lays out the static site of the browser build in BUILD/dist/: the page, the program, its
# data (the content, the font subset with its licence, ICU's break data cut to the game's texts)
# and the web app manifest. The content is checked first, by the same program under node.
#   tools/web/package.sh BUILD        (BUILD: build-web/, with cmake/ and prefix/ in it)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
cmake_dir="$build/cmake" stage="$build/stage" dist="$build/dist"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc

node --no-experimental-fetch "$cmake_dir/node/longshot.js" validate >"$build/validate.log" 2>&1 ||
  { cat "$build/validate.log" >&2; echo "web: the content has problems" >&2; exit 1; }

rm -rf "$stage" "$dist.partial"
mkdir -p "$stage/fonts" "$stage/icu" "$dist.partial"
cp -r "$root/content" "$stage/content"
"$root/tools/web/icu-data.sh" "$build" "$stage/icu"

# Every character the game can show: the content's and the program's own texts, and ASCII.
chars="$stage/characters.txt"
python3 - "$root" >"$chars" <<'PY'
import pathlib, sys
root = pathlib.Path(sys.argv[1])
seen = set(chr(c) for c in range(0x20, 0x7f))
for folder in ("content", "game", "engine", "app"):
    for f in (root / folder).rglob("*"):
        if f.suffix in (".json", ".txt", ".cpp", ".h") and f.is_file():
            seen.update(c for c in f.read_text(encoding="utf-8", errors="ignore") if ord(c) >= 0x80)
seen.update("…—“”‘’·、。，！？：；（）《》【】")
print("".join(sorted(c for c in seen if c.isprintable())))
PY
pyftsubset "$font" --font-number=0 --text-file="$chars" --layout-features='*' \
  --output-file="$stage/fonts/wqy-microhei.ttf" 2>"$build/font-subset.log"
cp /usr/share/doc/fonts-wqy-microhei/copyright "$dist.partial/wqy-microhei-LICENSE.txt"

python3 "$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py" \
  "$dist.partial/longshot.data" --preload "$stage/content@/content" "$stage/fonts@/fonts" \
  "$stage/icu@/icu" --js-output="$dist.partial/longshot-data.js" >"$build/file-packager.log" 2>&1

cp "$cmake_dir/web/longshot.js" "$cmake_dir/web/longshot.wasm" "$dist.partial/"
cp "$cmake_dir/web/longshot.html" "$dist.partial/index.html"
cp "$root/web/longshot-web.js" "$root/web/manifest.webmanifest" "$dist.partial/"
python3 "$root/tools/web/icons.py" "$dist.partial"
rm -rf "$dist"
mv "$dist.partial" "$dist"
echo "web: built $dist ($(du -sh --apparent-size "$dist" | cut -f1))"
