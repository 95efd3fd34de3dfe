#!/usr/bin/env python3
"""Draws a true-colour sprite with alpha, as a paint program saves one: a
shaded ball with a highlight and a leaf, soft edges and a soft shadow.

    make_sprite.py OUT.png

160 x 128 pixels, 8-bit RGBA; thousands of colours, edges whose alpha falls
from 255 to 0 (below 128 they are transparent to Korvane), a shadow of alpha
about 90 (transparent) under a darker core (opaque). What colour reduction
meets in artists' pictures: `korvane reduce --colors 16` and `korvane --all
--colors 16` take it. Standard library only; the output is the same on every
run.
"""
import math
import struct
import sys
import zlib

W, H = 160, 128


def clamp(v):
    return max(0, min(255, int(round(v))))


def over(dst, src):
    """`src` (r, g, b, a; floats, straight alpha 0..1) over `dst`."""
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a == 0:
        return (0.0, 0.0, 0.0, 0.0)
    return ((sr * sa + dr * da * (1 - sa)) / a, (sg * sa + dg * da * (1 - sa)) / a,
            (sb * sa + db * da * (1 - sa)) / a, a)


def coverage(d):
    """How much of a pixel a shape covers whose edge lies `d` pixels away
    (negative inside): a one-pixel soft edge."""
    return max(0.0, min(1.0, 0.5 - d))


def draw():
    pixels = []
    cx, cy, r = 74.0, 60.0, 46.0
    light = (-0.5, -0.6, 0.62)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    for y in range(H):
        for x in range(W):
            px = (0.0, 0.0, 0.0, 0.0)
            # The shadow: an ellipse on the ground, soft, darker at its core.
            sx, sy = (x - 84.0) / 50.0, (y - 112.0) / 10.0
            e = math.sqrt(sx * sx + sy * sy)
            if e < 1.25:
                px = over(px, (20.0, 16.0, 30.0, 0.7 * max(0.0, min(1.0, 1.25 - e)) ** 0.8))
            # The ball: red, shaded by the light, a rim of reflected blue.
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.sqrt(dx * dx + dy * dy)
            cover = coverage(d - r)
            if cover > 0:
                nx, ny = dx / r, dy / r
                nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
                lambert = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
                shine = max(0.0, 2 * lambert * nz - light[2]) ** 24
                rim = (1 - nz) ** 3
                red = 40 + 200 * lambert + 255 * shine + 30 * rim
                green = 10 + 40 * lambert + 255 * shine + 60 * rim
                blue = 30 + 30 * lambert + 255 * shine + 140 * rim
                px = over(px, (min(255.0, red), min(255.0, green), min(255.0, blue), cover))
            # The leaf: a green lens on top, its vein lighter.
            lx, ly = x + 0.5 - 92.0, y + 0.5 - 16.0
            u = (lx * 0.8 + ly * 0.6) / 24.0
            v = (-lx * 0.6 + ly * 0.8) / 9.0
            leaf = u * u + v * v
            if leaf < 1.1:
                shade = 0.6 + 0.4 * (1 - abs(v))
                vein = max(0.0, 1 - abs(v) * 6)
                px = over(px, (30 + 80 * vein, 120 * shade + 90 * vein, 40 + 30 * vein,
                               max(0.0, min(1.0, (1.1 - leaf) * 8))))
            pixels.append((clamp(px[0]), clamp(px[1]), clamp(px[2]), clamp(px[3] * 255)))
    return pixels


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(c for p in pixels[y * W:(y + 1) * W] for c in p) for y in range(H))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_sprite.py OUT.png")
    with open(sys.argv[1], "wb") as f:
        f.write(png(draw()))
