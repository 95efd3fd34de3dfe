#!/usr/bin/env python3
"""Draws the benchmark picture: 4096 x 4096 pixels, 8 bits, 256 colours.

Four bands, top to bottom, so every converter meets what real pictures hold:

  rows    0-1023  flat areas: large rectangles of one colour on a plain ground
  rows 1024-2815  sprites: a grid of 64 x 64 sprites in 16 colours on index 0
  rows 2816-3583  noise: any index on the left half, indices 0-15 on the right
  rows 3584-4095  a dithered gradient of indices 16-47

The random bytes come from SHAKE-256 of a fixed text, so the file is the same
on every machine and every run (its checksums are kept in reference.sha256).
Standard library only.
"""
import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
from make_sample import write_bmp8  # noqa: E402  (the one BMP writer of our scripts)

W = H = 4096


def palette():
    pal = [(0, 0, 0)]
    for i in range(1, 256):  # every entry but 0 distinct and not black
        pal.append(((i * 67) % 256, (i * 131 + 40) % 256, (i * 29 + 90) % 256))
    return pal


def random_bytes(label, n):
    return hashlib.shake_256(b"korvane bench " + label).digest(n)


def sprite(k):
    """One 64 x 64 sprite, rows of bytes: a ring, a bar and a checked core."""
    rows = []
    colour = 1 + k % 15
    for y in range(64):
        row = bytearray(64)
        for x in range(64):
            d2 = (x - 32) ** 2 + (y - 32) ** 2
            if d2 < 28 * 28:
                row[x] = colour
            if 20 * 20 <= d2 < 24 * 24:
                row[x] = 1 + (k + 7) % 15
            if d2 < 12 * 12 and ((x // 4 + y // 4) % 2 == 0):
                row[x] = 1 + (k + 3) % 15
            if 28 <= x < 36 and 4 <= y < 60 and k % 3 == 0:
                row[x] = 15
        rows.append(bytes(row))
    return rows


def draw():
    px = bytearray(W * H)  # top row first

    # Flat areas: a plain ground of index 20 with rectangles of other colours.
    rnd = random_bytes(b"rects", 4 * 40)
    for y in range(0, 1024):
        px[y * W:(y + 1) * W] = bytes([20]) * W
    for r in range(40):
        x0 = rnd[4 * r] * 14
        y0 = rnd[4 * r + 1] * 3
        w = 128 + rnd[4 * r + 2] * 4
        h = 64 + rnd[4 * r + 3]
        colour = 1 + (r * 7) % 255
        x1, y1 = min(x0 + w, W), min(y0 + h, 1024)
        for y in range(y0, y1):
            px[y * W + x0:y * W + x1] = bytes([colour]) * (x1 - x0)

    # Sprites on index 0; every third cell of the grid is empty.
    sprites = [sprite(k) for k in range(16)]
    for cy in range(28):
        for line in range(64):
            y = 1024 + cy * 64 + line
            row = bytearray(W)
            for cx in range(64):
                cell = cy * 64 + cx
                if cell % 3 != 2:
                    row[cx * 64:(cx + 1) * 64] = sprites[cell % 16][line]
            px[y * W:(y + 1) * W] = row

    # Noise: full-range indices on the left, 16-colour indices on the right.
    half = W // 2
    noise = random_bytes(b"noise", 768 * W)
    low = bytes(range(16)) * 16  # maps a byte to its low nibble
    for i in range(768):
        y = 2816 + i
        src = noise[i * W:(i + 1) * W]
        px[y * W:y * W + half] = src[:half]
        px[y * W + half:(y + 1) * W] = src[half:].translate(low)

    # A gradient of 32 steps, dithered: about one pixel in eight moves up one step.
    dither = random_bytes(b"dither", 512 * W)
    ramp = bytes(16 + x * 32 // W for x in range(W))
    bump = bytes(1 if b < 32 else 0 for b in range(256))
    for i in range(512):
        y = 3584 + i
        d = dither[i * W:(i + 1) * W].translate(bump)
        px[y * W:(y + 1) * W] = bytes(min(47, a + b) for a, b in zip(ramp, d))
    return px


def write_bmp(path):
    write_bmp8(path, W, H, palette(), draw())


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "bench.bmp")
