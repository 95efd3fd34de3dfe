#!/usr/bin/env python3
"""Draws the application icon: a small landscape in a card, over a strip of six
palette swatches (one per output kind), in a handful of palette colours.

Writes res/korvane.png (32 x 32) for the window and the About box, and
res/korvane.ico (32 x 32 and 64 x 64, PNG entries) for the Windows executable.
With --hicolor DIR, writes instead the icon theme's copies for the desktop
entry, DIR/<size>x<size>/apps/korvane.png at 32, 64, 128 and 256 pixels (the
build does this; the pixels are scaled whole, so the drawing stays sharp).
Standard library only; the output is the same on every run.
"""
import argparse
import os
import struct
import zlib

SIZE = 32

COLOURS = {  # red, green, blue, alpha
    ".": (0, 0, 0, 0),
    "K": (24, 28, 56, 255),     # outline
    "W": (248, 248, 240, 255),  # card, snow
    "S": (120, 190, 240, 255),  # sky
    "Y": (250, 210, 40, 255),   # sun
    "O": (240, 130, 30, 255),   # sun rim
    "M": (110, 90, 160, 255),   # mountain
    "G": (60, 170, 70, 255),    # hill
    "R": (220, 40, 40, 255),
    "C": (60, 200, 220, 255),
    "B": (50, 90, 220, 255),
    "P": (150, 60, 200, 255),
}


def draw():
    grid = [["." for _ in range(SIZE)] for _ in range(SIZE)]
    for y in range(1, 31):
        for x in range(1, 31):
            edge = x in (1, 30) or y in (1, 30)
            corner = (x in (1, 30)) and (y in (1, 30))
            grid[y][x] = "." if corner else ("K" if edge else "W")
    # The picture: sky, sun, mountain, hill, framed by the card.
    for y in range(3, 21):
        for x in range(3, 29):
            c = "S"
            d2 = (2 * x - 44) ** 2 + (2 * y - 16) ** 2  # sun centred at (22, 8)
            if d2 <= 7 * 7:
                c = "Y"
            elif d2 <= 9 * 9:
                c = "O"
            if y >= 7 and abs(x - 11) <= (y - 7):  # mountain, apex at (11, 7)
                c = "W" if y <= 9 else "M"
            if ((x - 21) * 7) ** 2 + ((y - 22) * 13) ** 2 < (13 * 7) ** 2:  # hill
                c = "G"
            grid[y][x] = c
    for x in range(3, 29):
        grid[21][x] = "K"
    # Six swatches, one per kind of output file.
    for i, c in enumerate("RYGCBP"):
        for y in range(23, 28):
            for x in range(4 + 4 * i, 8 + 4 * i):
                grid[y][x] = c
    return grid


def png(grid, scale):
    size = SIZE * scale
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # filter: none
        for x in range(size):
            raw.extend(COLOURS[grid[y // scale][x // scale]])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def ico(images):
    # ICONDIR, then one ICONDIRENTRY per image, then the PNG data.
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return out


HICOLOR_SIZES = (32, 64, 128, 256)


def write_hicolor(grid, folder):
    for size in HICOLOR_SIZES:
        apps = os.path.join(folder, f"{size}x{size}", "apps")
        os.makedirs(apps, exist_ok=True)
        with open(os.path.join(apps, "korvane.png"), "wb") as f:
            f.write(png(grid, size // SIZE))


def main():
    parser = argparse.ArgumentParser(description="Draws the application icon.")
    parser.add_argument("--hicolor", metavar="DIR", help="write the icon theme's sizes under DIR")
    args = parser.parse_args()
    grid = draw()
    if args.hicolor:
        write_hicolor(grid, args.hicolor)
        return
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "korvane.png"), "wb") as f:
        f.write(png(grid, 1))
    with open(os.path.join(here, "korvane.ico"), "wb") as f:
        f.write(ico([(32, png(grid, 1)), (64, png(grid, 2))]))


if __name__ == "__main__":
    main()
