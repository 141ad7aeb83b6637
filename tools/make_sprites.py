#!/usr/bin/env python3
"""Writes the game's HUD pictures to content/sprites/ as PNG files (no image library needed)."""
import struct
import sys
import zlib
from pathlib import Path


def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def bullet(color):
    # A cartridge standing upright: brass case, pointed head.
    def pixel(x, y):
        w, h = 16, 48
        cx = (w - 1) / 2
        if y < 14:
            half = 2 + (y / 14) * 4.5
            inside = abs(x - cx) <= half
            return (*color, 255) if inside else (0, 0, 0, 0)
        if 14 <= y < 44:
            return (200, 160, 60, 255) if abs(x - cx) <= 6.5 else (0, 0, 0, 0)
        return (150, 115, 40, 255) if abs(x - cx) <= 7.5 else (0, 0, 0, 0)

    return pixel


def spent(x, y):
    cx = 7.5
    if 14 <= y < 48 and abs(x - cx) <= 6.5:
        return (90, 90, 90, 140)
    return (0, 0, 0, 0)


def scope(x, y):
    # Dark ring round a clear lens, with a thin crosshair and a centre dot. The crosshair and
    # the dot are edged in white so that they read on a night sky as well as on a white wall.
    size = 512
    c = (size - 1) / 2
    dx, dy = x - c, y - c
    r = (dx * dx + dy * dy) ** 0.5 / c
    if r > 0.94:
        return (0, 0, 0, 255)
    if r > 0.9:
        return (10, 10, 10, int(255 * (r - 0.9) / 0.04))
    if r < 0.012:
        return (200, 20, 20, 255)
    if r < 0.02:
        return (240, 240, 240, 220)
    line = min(abs(dx), abs(dy))
    if line < 0.9 and r > 0.04:
        return (0, 0, 0, 235)
    if line < 2.1 and r > 0.04:
        return (255, 255, 255, 230)
    return (0, 0, 0, 0)


def soft_disc(size, power):
    # White, its alpha falling smoothly from the centre to nothing at the rim: tinted by the
    # renderer's colour into a blob shadow or a pool of lamplight.
    def pixel(x, y):
        c = (size - 1) / 2
        d = (((x - c) ** 2 + (y - c) ** 2) ** 0.5) / c
        a = max(0.0, 1.0 - d) ** power
        return (255, 255, 255, int(round(255 * a)))

    return pixel


def chest(x, y):
    # A wooden treasure chest seen from the front: an arched lid, gold bands and a lock.
    w, h = 160, 128
    left, right, top, seam, bottom = 8, 151, 6, 52, 121
    wood, dark, gold, gold_dark = (150, 88, 38), (70, 38, 16), (235, 190, 60), (170, 125, 30)
    if not (left <= x <= right and top <= y <= bottom):
        return (0, 0, 0, 0)
    cx = (left + right) / 2
    if y < seam:
        # The lid's top is an arc over the whole width.
        rise = 30 * (1 - ((x - cx) / ((right - left) / 2)) ** 2)
        lid_top = seam - 16 - rise
        if y < lid_top:
            return (0, 0, 0, 0)
        if y < lid_top + 3:
            return (*dark, 255)
    if x < left + 3 or x > right - 3 or y > bottom - 3 or seam - 2 <= y <= seam + 1:
        return (*dark, 255)
    lock = abs(x - cx) <= 11 and seam - 8 <= y <= seam + 22
    if lock:
        keyhole = abs(x - cx) <= 2.5 and seam + 4 <= y <= seam + 14
        edge = abs(x - cx) > 9 or y < seam - 6 or y > seam + 20
        return (*(dark if keyhole else gold_dark if edge else gold), 255)
    band = 30 <= x <= 40 or 119 <= x <= 129 or seam + 3 <= y <= seam + 8
    if band:
        return (*(gold_dark if x in (30, 40, 119, 129) else gold), 255)
    plank = (y - seam) % 17 == 0 if y > seam else (x % 23 == 0)
    if plank:
        return (*dark, 255)
    shade = 0.85 + 0.15 * ((x * 7 + y * 3) % 11) / 10
    return (int(wood[0] * shade), int(wood[1] * shade), int(wood[2] * shade), 255)


def pause_icon(x, y):
    # A round button with two bars, readable at a glance in a screen corner.
    size = 96
    c = (size - 1) / 2
    d = (((x - c) ** 2 + (y - c) ** 2) ** 0.5) / c
    if d > 1:
        return (0, 0, 0, 0)
    if d > 0.92:
        return (255, 255, 255, 255)
    if abs(y - c) < 22 and (14 <= abs(x - c) <= 24):
        return (255, 255, 255, 255)
    return (20, 24, 32, 190)


def star(x, y):
    # A five-pointed star, white so that the image's colour tints it (gold earned, grey not).
    import math
    size = 96
    c = (size - 1) / 2
    dx, dy = x - c, c - y + 4
    r = (dx * dx + dy * dy) ** 0.5
    a = math.atan2(dx, dy) % (2 * math.pi / 5) - math.pi / 5
    # Distance to the edge of a star with outer radius 46 and inner radius 19 at this angle.
    outer, inner = 46.0, 19.0
    t = abs(a) / (math.pi / 5)
    edge = inner + (outer - inner) * t ** 1.6
    if r <= edge - 1:
        return (255, 255, 255, 255)
    if r <= edge:
        return (255, 255, 255, int(255 * (edge - r)))
    return (0, 0, 0, 0)


def hand(x, y):
    # A pointing hand: the index finger up with its tip at the top middle, where the finger
    # touches the screen; the thumb out to the left and the curled fingers as knuckles.
    skin, edge = (250, 222, 196), (60, 40, 30)

    def disc(px, py, cx, cy, r):
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r

    def inside(px, py):
        finger = (abs(px - 40) <= 10 and 10 <= py <= 64) or disc(px, py, 40, 10, 10)
        knuckles = any(disc(px, py, kx, 62, 11) for kx in (58, 72, 84)) and py >= 52
        palm = 30 <= px <= 92 and 60 <= py <= 118 and disc(px, py, 61, 95, 38)
        thumb = (10 <= px <= 34 and 66 <= py <= 84) or disc(px, py, 12, 75, 9)
        return finger or knuckles or palm or thumb

    if not inside(x, y):
        return (0, 0, 0, 0)
    border = not all(inside(x + ox, y + oy) for ox, oy in ((-3, 0), (3, 0), (0, -3), (0, 3)))
    return (*edge, 255) if border else (*skin, 255)


def panel(x, y):
    return (255, 255, 255, 255)


SPRITES = {
    "bullet": (16, 48, bullet((170, 120, 70))),
    "bullet_spent": (16, 48, spent),
    "panel": (8, 8, panel),
    "scope": (512, 512, scope),
    "shadow": (100, 100, soft_disc(100, 0.8)),
    "glow": (128, 128, soft_disc(128, 1.6)),
    "chest": (160, 128, chest),
    "pause": (96, 96, pause_icon),
    "star": (96, 96, star),
    "hand": (96, 128, hand),
}


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content" / "sprites"
    out.mkdir(parents=True, exist_ok=True)
    for name, (w, h, pixel) in SPRITES.items():
        png(out / f"{name}.png", w, h, pixel)
        print(out / f"{name}.png")


if __name__ == "__main__":
    main()
