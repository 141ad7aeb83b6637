#!/usr/bin/env python3
"""Prints README's campaign difficulty table: the aiming bot plays every level for 20 seeds.

Usage: tools/difficulty_table.py [build/longshot]
"""
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

root = pathlib.Path(__file__).resolve().parent.parent
binary = sys.argv[1] if len(sys.argv) > 1 else str(root / "build" / "longshot")
names = {}
for line in (root / "README.md").read_text(encoding="utf-8").splitlines():
    cells = [c.strip() for c in line.split("|")]
    if len(cells) > 3 and cells[1].isdigit() and cells[2] and not cells[2][0].isdigit():
        names.setdefault(int(cells[1]), cells[2])
with tempfile.TemporaryDirectory() as tmp:
    out = pathlib.Path(tmp) / "aim.json"
    subprocess.run([binary, "bot", "--aim", "--seeds", "1-20", "--json", str(out)], check=True,
                   stdout=subprocess.DEVNULL)
    reports = json.loads(out.read_text())
levels = {}
for r in reports:
    levels.setdefault(r["level"], []).append(r)
print("| level | name | won | median shots fired | median seconds to win |")
print("|---|---|---|---|---|")
for level, rs in sorted(levels.items()):
    wins = [r for r in rs if r["verdict"] == "won"]
    shots = statistics.median(r["shotsFired"] for r in rs)
    seconds = statistics.median(r["secondsToWin"] for r in wins) if wins else float("nan")
    print(f"| {level} | {names.get(level, rs[0]['name'])} | {len(wins)}/{len(rs)} | {shots:g} | "
          f"{seconds:.1f} |")
