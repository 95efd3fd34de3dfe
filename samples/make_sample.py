#!/usr/bin/env python3
"""Draws the bundled sample: 512 x 512 pixels, 8 bits, index 0 as background.

A few sprites in a 16-colour palette and a 32-step gradient (indices 16 to 47)
on a plain background, so every kind has something to show: long runs for the
run-length kinds, low indices for the 16-colour kinds, colours past 15 for the
text-plane palette, and background pixels for the transparent pair.
Standard library only; the output is the same on every run.
"""
import math
import struct
import sys

W = H = 512

BASE = [  # red, green, blue
    (16, 24, 48), (0, 0, 0), (255, 255, 255), (220, 40, 40),
    (40, 180, 60), (50, 90, 220), (250, 210, 40), (240, 130, 30),
    (150, 60, 200), (60, 200, 220), (120, 70, 30), (250, 160, 190),
    (100, 100, 100), (180, 180, 180), (20, 90, 40), (255, 240, 200),
]


def palette():
    pal = list(BASE)
    for i in range(32):  # indices 16..47: a sunset gradient
        t = i / 31
        pal.append((int(255 * (1 - t) + 60 * t), int(120 * (1 - t) + 20 * t), int(40 * (1 - t) + 120 * t)))
    pal += [(0, 0, 0)] * (256 - len(pal))
    return pal


def draw():
    px = bytearray(W * H)  # top row first; 0 is the background

    def put(x, y, c):
        if 0 <= x < W and 0 <= y < H:
            px[y * W + x] = c

    # Gradient band across the top.
    for y in range(40, 104):
        for x in range(32, 480):
            put(x, y, 16 + (x - 32) * 32 // 448)
    # A sun with a rim.
    for y in range(140, 300):
        for x in range(60, 220):
            d = math.hypot(x - 140, y - 220)
            if d < 70:
                put(x, y, 6)
            elif d < 78:
                put(x, y, 7)
    # A chequered block.
    for y in range(150, 290):
        for x in range(270, 450):
            put(x, y, 2 if ((x - 270) // 20 + (y - 150) // 20) % 2 == 0 else 1)
    # Little sprites in a row: every palette colour 1..15 once.
    for k in range(15):
        ox, oy = 24 + k * 32, 330
        for y in range(24):
            for x in range(24):
                if (x - 12) ** 2 + (y - 12) ** 2 < 120 or (8 < x < 16):
                    put(ox + x, oy + y, k + 1)
    # Ground with a brick pattern.
    for y in range(400, 480):
        for x in range(0, W):
            row = (y - 400) // 10
            mortar = (y - 400) % 10 == 0 or (x + (row % 2) * 16) % 32 == 0
            put(x, y, 13 if mortar else 10)
    return px


def write_bmp8(path, width, height, pal, rows):
    """Writes an 8-bit BMP with a 40-byte header: `pal` is 256 (red, green,
    blue) entries, `rows` the indices top row first; stored bottom row first."""
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in pal)
    body = b"".join(bytes(rows[y * width:(y + 1) * width]) for y in range(height - 1, -1, -1))
    off = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", off + len(body), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + body)


def write_bmp(path):
    write_bmp8(path, W, H, palette(), draw())


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "sample.bmp")
