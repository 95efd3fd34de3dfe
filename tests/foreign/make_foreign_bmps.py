#!/usr/bin/python3
"""Writes BMP files with two other programs, Pillow and ImageMagick, so the
tests can feed korvane files that it did not write itself.

    make_foreign_bmps.py FOLDER     writes the files and lists them

make_all(folder) gives, for each file, what it is meant to be: its writer,
whether it holds palette indices or colours, and the header fields that make
it worth having (a long info header, run-length codes, an odd width), which
check_foreign_bmps.py verifies before it trusts the file.

Neither program writes top-down BMPs (Pillow's writer and ImageMagick 6 both
store the bottom row first), so those are covered by the loader's own tests.
"""

import os
import struct
import subprocess
import sys

from PIL import Image

# ImageMagick's own convert, by full path: a program of the same name earlier
# in PATH need not be ImageMagick.
IMAGEMAGICK = "/usr/bin/convert"

# The palette used for every indexed picture: 256 different colours, none of
# them grey, so no reader takes the file for a greyscale one.
PALETTE = [((i * 37) % 256, (i * 91 + 17) % 256, (255 - i * 13) % 256) for i in range(256)]


def indexed_picture(width, height, colours, run=1):
    """A palette picture whose indices run through 0 .. colours - 1, `run`
    pixels of one index side by side."""
    im = Image.new("P", (width, height))
    im.putpalette([c for rgb in PALETTE for c in rgb])
    im.putdata([((x // run) * 3 + y * 11) % colours for y in range(height) for x in range(width)])
    return im


def colour_pixels(width, height):
    """Distinct colours, and an alpha that varies, for the true-colour files."""
    return [((x * 20 + 5) % 256, (y * 30 + 7) % 256, (x * y * 9) % 256, 255 if (x + y) % 3 else 90)
            for y in range(height) for x in range(width)]


def header(path):
    """The fields of a BMP's headers that the checks look at."""
    with open(path, "rb") as f:
        b = f.read(54)
    return {
        "signature": b[0:2],
        "info_size": struct.unpack_from("<I", b, 14)[0],
        "width": struct.unpack_from("<i", b, 18)[0],
        "height": struct.unpack_from("<i", b, 22)[0],
        "bits": struct.unpack_from("<H", b, 28)[0],
        "compression": struct.unpack_from("<I", b, 30)[0],
    }


def imagemagick(args):
    subprocess.run([IMAGEMAGICK] + args, check=True)


def make_all(folder):
    """Writes every file into `folder`; returns their descriptions."""
    files = []

    def add(name, writer, kind, expect, rgba=None):
        files.append({"name": name, "path": os.path.join(folder, name + ".bmp"), "writer": writer,
                      "kind": kind, "expect": expect, "rgba": rgba})
        return files[-1]["path"]

    # Pillow: 40-byte header, full table, bottom-up rows.
    indexed_picture(32, 8, 256).save(add("pillow_plain", "pillow", "indexed", {"info_size": 40, "bits": 8}))
    indexed_picture(13, 7, 40).save(add("pillow_odd_width", "pillow", "indexed", {"width": 13, "bits": 8}))

    # ImageMagick reads a PNG of 40 colours and picks its own palette order.
    # Runs of four pixels give its run-length coder something to code.
    png = os.path.join(folder, "indexed_source.png")
    indexed_picture(32, 8, 40, run=4).convert("RGB").save(png)
    imagemagick([png, "-type", "Palette", "-compress", "None",
                 "BMP3:" + add("magick_bmp3", "imagemagick", "indexed",
                               {"info_size": 40, "bits": 8, "compression": 0})])
    imagemagick([png, "-type", "Palette", "-compress", "None",
                 "BMP:" + add("magick_long_header", "imagemagick", "indexed",
                              {"info_size": (108, 124), "bits": 8, "compression": 0})])
    imagemagick([png, "-type", "Palette", "-compress", "RLE",
                 "BMP:" + add("magick_rle8", "imagemagick", "indexed", {"bits": 8, "compression": 1})])

    # True colour, 24 and 32 bits, from each program.
    width, height = 11, 5
    pixels = colour_pixels(width, height)
    rgba = Image.new("RGBA", (width, height))
    rgba.putdata(pixels)
    rgba.convert("RGB").save(add("pillow_24", "pillow", "colour", {"bits": 24}, pixels))
    rgba.save(add("pillow_32", "pillow", "colour", {"bits": 32}, pixels))
    png = os.path.join(folder, "colour_source.png")
    rgba.save(png)
    imagemagick([png, "-alpha", "off", "-type", "TrueColor",
                 "BMP3:" + add("magick_24", "imagemagick", "colour", {"bits": 24}, pixels)])
    imagemagick([png, "-type", "TrueColorAlpha",
                 "BMP:" + add("magick_32", "imagemagick", "colour", {"bits": 32, "compression": 3}, pixels)])
    return files


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_foreign_bmps.py FOLDER")
    os.makedirs(sys.argv[1], exist_ok=True)
    for f in make_all(sys.argv[1]):
        print(f["path"], f["writer"], f["kind"], header(f["path"]))
