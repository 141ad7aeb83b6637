#!/usr/bin/env bash
# The README's picture of a watched run showing a save's problems, made with the screenshot mode
# in a virtual display: level 2 plays from a copy of the content (its briefing and chest offer
# closed), and a save with two mistakes lands while it runs.
#   tools/watch_screenshot.sh [OUT_DIR]      (default docs/screenshots; builds first when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
bin=build/longshot
[ -x "$bin" ] || ./run validate >/dev/null
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp -r content "$tmp/content"
printf '0.1 press 900 200\n0.15 release\n1.7 click AdModule/ChestPanel_H/CloseButton\n' >"$tmp/tap.input"

# A watched screenshot run keeps its fixed steps to real time, so the save lands while it plays;
# only its last frame is drawn.
xvfb-run -a -s "-screen 0 1280x720x24" "$bin" play --screen 960x540 --data-dir "$tmp/data" \
  --content "$tmp/content" --scene 2 --watch --input "$tmp/tap.input" --frames 480 \
  --screenshot "$out/watch_problems.png" >"$tmp/log" 2>&1 &
run=$!
until grep -q '^scene 2 ' "$tmp/log"; do
  kill -0 "$run" 2>/dev/null || { cat "$tmp/log" >&2; exit 1; }
  sleep 0.1
done
sleep 0.5
# A misspelt field and a position written as text.
sed -e 's/"Speed": 75/"Sped": 75/' "$tmp/content/scenes/level02.json" |
  python3 -c 'import json,sys; d=json.load(sys.stdin); d["objects"][2]["position"]=[0,0,"thirty"]; print(json.dumps(d, indent=1, ensure_ascii=False))' \
    >"$tmp/level02.json"
mv "$tmp/level02.json" "$tmp/content/scenes/level02.json"
wait "$run"
grep -q 'not reloaded' "$tmp/log" || { echo "the save came too late; run again" >&2; exit 1; }
echo "$out/watch_problems.png"
