"""Writes the home-screen icons of the web app manifest (a scope's reticle) into a folder."""
import math
import struct
import sys
import zlib


def png(size):
    rows = []
    c = (size - 1) / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            d = math.hypot(x - c, y - c) / size
            ring = abs(d - 0.34) < 0.025
            cross = (abs(x - c) < size * 0.012 or abs(y - c) < size * 0.012) and d < 0.42
            r, g, b = (216, 162, 58) if ring or cross else (16, 20, 24)
            row += bytes((r, g, b))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


for size in (192, 512):
    with open(f"{sys.argv[1]}/icon-{size}.png", "wb") as f:
        f.write(png(size))
