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

# shot NAME SIZE ARGS...: one picture of `longshot play ARGS` at SIZE (WxH) into OUT_DIR/NAME.png,
# with the stored progress in $data (the first picture's run starts a player's first day)
data="$tmp/data"
shot() {
  local name="$1" size="$2"
  shift 2
  xvfb-run -a -s "-screen 0 1280x720x24" "$bin" play --screen "$size" --data-dir "$data" \
    --screenshot "$out/$name.png" "$@" >/dev/null
  echo "$out/$name.png"
}
# A player who has met the chest offer once (it comes up only once), and one with the golden
# rifle unlocked in the menu.
mkdir -p "$tmp/seen" "$tmp/golden"
echo '{"HasBeenShowChestPanel": 1}' >"$tmp/seen/prefs.json"
echo '{"HasBeenShowChestPanel": 1, "GoldenRifleSkin": 1}' >"$tmp/golden/prefs.json"
# A winning script without its taps on the chest offer, for a player who has met it.
script() { grep -v 'AdModule/' "tests/levels/level$1.input" >"$tmp/level$1.input"; echo "$tmp/level$1.input"; }

# The first tap only takes a level's briefing away.
printf '0.1 press 900 200\n0.15 release\n' >"$tmp/tap.input"
printf '0.1 press 900 200\n0.15 release\n1.0 press 480 270\n' >"$tmp/hold.input"

shot menu 960x540 --scene 1 --frames 10
shot level02_briefing 960x540 --scene 2 --frames 10
shot level02 960x540 --scene 2 --frames 90 --input "$tmp/tap.input"
# The chest offer comes up once, 1 s into the first level played: a few taps fill its bar. No
# host, so that the taps do not bring up a video. It is not shown again in the later pictures.
{ printf '0.1 press 900 200\n0.15 release\n'
  for i in $(seq 0 15); do printf '%s click AdModule/ChestPanel_H/Chest\n' "$(awk -v i="$i" 'BEGIN { printf "%.2f", 1.4 + i * 0.06 }')"; done
} >"$tmp/chest.input"
shot chest 960x540 --scene 2 --frames 290 --host none --input "$tmp/chest.input"
data="$tmp/seen"
printf '%s\n' '0.2 click Canvas/PrivacyButton' '0.5 click ExtraInfoModule/ExtraInfoPanel/btnInfoList' \
  '0.9 press 600 250' '1.0 move 0 50' '1.1 move 0 50' '1.2 release' >"$tmp/privacy.input"
shot privacy_reader 960x540 --scene 1 --frames 170 --input "$tmp/privacy.input"
shot level02_scoped 960x540 --scene 2 --frames 240 --input "$tmp/hold.input"
# The golden rifle, once the menu's card has unlocked it.
data="$tmp/golden"
shot level02_golden_rifle 960x540 --scene 2 --frames 90 --input "$tmp/tap.input"
data="$tmp/seen"
# Winning scripts aim for a 1280-pixel-wide screen. Level 2's last shot: the kill camera behind
# the bullet, at the impact and as the guard falls, then the win panel (the win interstitial
# follows 3 s after its request, as --ad-hold says).
l2="$(script 02)"
shot level02_kill_before 1280x720 --scene 2 --frames 250 --input "$l2"
shot level02_kill_impact 1280x720 --scene 2 --frames 296 --input "$l2"
shot level02_kill_after 1280x720 --scene 2 --frames 372 --input "$l2"
shot level02_won 1280x720 --scene 2 --frames 620 --input "$l2"
# The desktop host's native advertisement, a card along the bottom edge, over the next level's
# briefing after the win panel's next-level button. Its pacing (--ad-interval) lets it show 6 s
# after the launch, and keeps the win interstitial (due 3 s after its request) back.
{ cat "$l2"; echo "7.0 click Canvas/Win/NextButton"; } >"$tmp/next.input"
shot native_advert 1280x720 --scene 2 --frames 960 --ad-interval 6 --input "$tmp/next.input"
shot level17_killcam 1280x720 --scene 17 --frames 1622 --input "$(script 17)"
# The other ends of a level: every bullet spent into the sky, and level 19's walkers escaping
# past the line (its script stops after two of the three guards).
{ printf '0.2 press 640 300\n0.3 release\n'
  for i in $(seq 0 7); do t=$((1 + i * 4)); printf '%s.0 press 640 300\n%s.2 move 0 150\n%s.4 release\n' "$t" "$t" "$t"; done
} >"$tmp/miss.input"
shot level02_lost 1280x720 --scene 2 --frames 4250 --input "$tmp/miss.input"
grep -v '^#' "$(script 19)" | head -n 8 >"$tmp/escape.input"
shot level19_escaped 1280x720 --scene 19 --frames 2600 --input "$tmp/escape.input"
# A barrel going up through the scope: fire, sparks, smoke and thrown debris.
shot level05_explosion 1280x720 --scene 5 --frames 262 --input "$(script 05)"
# People through the scope: level 7's guards beside their civilian; then the first guard shot
# in the head lying on the ground (the winning script's first shot, then the scope again).
printf '0.1 press 900 200\n0.15 release\n0.5 press 640 360\n' >"$tmp/hold7.input"
shot level07_scoped 1280x720 --scene 7 --frames 150 --input "$tmp/hold7.input"
{ head -n 8 "$(script 07)" | grep -v '^#'; printf '5.5 press 640 300\n'; } >"$tmp/headshot7.input"
shot level07_headshot 1280x720 --scene 7 --frames 780 --input "$tmp/headshot7.input"
# A runner crossing the street of level 9 through the scope, and the night harbour of level 17.
printf '0.1 press 900 200\n0.15 release\n2.0 press 640 360\n2.2 move 60 0\n' >"$tmp/runner.input"
shot level09_runner 1280x720 --scene 9 --frames 400 --input "$tmp/runner.input"
shot level17 960x540 --scene 17 --frames 150 --input "$tmp/tap.input"
# The desktop host's rewarded video over the menu: the locked skin's offer, Yes, two seconds in.
printf '1.0 click Canvas/GoldenRifleSkin/UnlockButton\n1.5 click AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes\n' >"$tmp/unlock.input"
shot rewarded_video 960x540 --scene 1 --frames 420 --input "$tmp/unlock.input"
# The level map after the runs above (stars where a level was won, locks where none was
# loaded); the settings panel; and the first-shot
# lesson: the hand dragging onto level 2's guard after the menu's start button (no host, so
# that no native card covers the level).
printf '0.3 click Canvas/LevelMapButton\n' >"$tmp/map.input"
shot level_map 960x540 --scene 1 --frames 60 --input "$tmp/map.input"
printf '0.3 click Canvas/SettingsButton\n' >"$tmp/settings.input"
shot settings 960x540 --scene 1 --frames 60 --input "$tmp/settings.input"
printf '0.3 click Canvas/StartButton\n1.0 press 900 200\n1.05 release\n' >"$tmp/lesson.input"
shot lesson 960x540 --scene 1 --frames 250 --host none --input "$tmp/lesson.input"
# A watched run showing a save's problems over level 2 (a save lands while it plays).
tools/watch_screenshot.sh "$out"
