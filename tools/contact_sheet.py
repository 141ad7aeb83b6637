#!/usr/bin/env python3
"""Plays every level for a moment in the game's screenshot mode (in a virtual display) and lays
the pictures out as one contact sheet, five to a row, each with its build index.

Run from the repository after a build: tools/contact_sheet.py [out.png]   (docs/levels.png)
"""
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
W, H = 384, 216  # one picture
COLUMNS = 5
LEVELS = range(2, 27)


def read_png(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG file"
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"{path}: expected 8-bit RGB or RGBA"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line[k] for k in range(stride) if k % channels < 3) if channels == 4 else bytes(line))
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# 3 x 5 digits for the labels.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def label(rows, x0, y0, text, scale=4):
    for n, ch in enumerate(text):
        bits = DIGITS[int(ch)]
        for i, bit in enumerate(bits):
            if bit != "1":
                continue
            cx, cy = x0 + (n * 4 + i % 3) * scale, y0 + (i // 3) * scale
            for y in range(cy, cy + scale):
                row = rows[y]
                for x in range(cx, cx + scale):
                    row[x * 3:x * 3 + 3] = b"\xff\xff\xff"


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "docs" / "levels.png"
    binary = ROOT / "build" / "longshot"
    gap = 4
    sheet_w = COLUMNS * W + (COLUMNS + 1) * gap
    sheet_rows = (len(LEVELS) + COLUMNS - 1) // COLUMNS
    sheet_h = sheet_rows * H + (sheet_rows + 1) * gap
    sheet = [bytearray(b"\x18\x18\x1c" * sheet_w) for _ in range(sheet_h)]
    with tempfile.TemporaryDirectory() as tmp:
        tap = Path(tmp) / "tap.input"
        tap.write_text("0.1 press 350 80\n0.15 release\n")  # inside the small screen
        for n, level in enumerate(LEVELS):
            shot = Path(tmp) / f"level{level:02d}.png"
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", str(binary), "play",
                            "--scene", str(level), "--frames", "110", "--screen", f"{W}x{H}",
                            "--input", str(tap), "--data-dir", str(Path(tmp) / "data"),
                            "--screenshot", str(shot)], check=True, stdout=subprocess.DEVNULL)
            width, height, rows = read_png(shot)
            assert (width, height) == (W, H), f"{shot}: expected {W}x{H}"
            x0 = gap + (n % COLUMNS) * (W + gap)
            y0 = gap + (n // COLUMNS) * (H + gap)
            for y in range(H):
                sheet[y0 + y][x0 * 3:(x0 + W) * 3] = rows[y]
            label(sheet, x0 + 6, y0 + 6, str(level))
            print(f"level {level}", file=sys.stderr)
    write_png(out, sheet_w, sheet_h, [bytes(r) for r in sheet])
    print(out)


if __name__ == "__main__":
    main()
