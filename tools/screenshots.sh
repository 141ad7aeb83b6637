#!/usr/bin/env bash
# Makes the README's screenshots with the game's own screenshot mode, in a virtual display:
#   tools/screenshots.sh [OUT_DIR]      (default docs/screenshots; builds first when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
bin=build/longshot
[ -x "$bin" ] || ./run validate >/dev/null
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# shot NAME SIZE ARGS...: one picture of `longshot play ARGS` at SIZE (WxH) into OUT_DIR/NAME.png
shot() {
  local name="$1" size="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x720x24" "$bin" play --screen "$size" --data-dir "$tmp/data" \
    --screenshot "$out/$name.png" "$@" >/dev/null
  echo "$out/$name.png"
}

# The first tap only takes a level's briefing away.
printf '0.1 press 900 200\n0.15 release\n' >"$tmp/tap.input"
printf '0.1 press 900 200\n0.15 release\n1.0 press 480 270\n' >"$tmp/hold.input"

shot menu 960x540 --scene 1 --frames 10
shot level02_briefing 960x540 --scene 2 --frames 10
shot level02 960x540 --scene 2 --frames 90 --input "$tmp/tap.input"
shot level02_scoped 960x540 --scene 2 --frames 240 --input "$tmp/hold.input"
# Winning scripts aim for a 1280-pixel-wide screen.
shot level17_killcam 1280x720 --scene 17 --frames 1530 --input tests/levels/level17.input
shot level02_won 1280x720 --scene 2 --frames 600 --input tests/levels/level02.input
