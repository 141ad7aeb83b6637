#!/usr/bin/env python3
"""Prints, as a JSON array, every text the game can lay out that is not plain ASCII: each string
of the content (keys and values of its JSON, its text files whole) and the string literals of
the code.
  tools/web/texts.py ROOT"""
import json
import pathlib
import re
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strings(value, out):
    if isinstance(value, str):
        out.append(value)
    elif isinstance(value, list):
        for item in value:
            strings(item, out)
    elif isinstance(value, dict):
        for key, item in value.items():
            out.append(key)
            strings(item, out)


def main(root):
    texts = []
    for path in sorted((root / "content").rglob("*")):
        if path.suffix == ".json":
            strings(json.loads(path.read_text(encoding="utf-8")), texts)
        elif path.suffix == ".txt":
            texts.append(path.read_text(encoding="utf-8"))
    for folder in ("game", "engine", "app"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                texts.extend(LITERAL.findall(path.read_text(encoding="utf-8")))
    json.dump(sorted({t for t in texts if not t.isascii()}), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]))
