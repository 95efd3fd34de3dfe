#!/usr/bin/python3
"""Writes PNG files with Pillow and ImageMagick, each beside the BMP of the
same picture, so the tests can check that korvane makes the same bytes of
both.

    make_foreign_pngs.py FOLDER     writes the files and lists them

make_all(folder) gives, for each PNG, what it is meant to be: its writer,
whether it holds palette indices or colours, and the header fields that make
it worth having (bit depth, colour type, interlacing, the PLTE's length),
which check_foreign_pngs.py verifies before it trusts the file; and the path
of its equivalent BMP.

The equivalent BMPs are written by Pillow: for a palette PNG the 8-bit BMP of
the indices and PLTE that Pillow reads from it (a colour count equal to the
PLTE's length); for any other PNG the 24-bit BMP of the colours it is meant
to show: alpha and tRNS left out, 16-bit samples cut to their high byte,
grey levels of 1, 2 and 4 bits spread over 0 to 255.
"""

import os
import struct
import subprocess
import sys

from PIL import Image

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_foreign_bmps import IMAGEMAGICK, PALETTE, colour_pixels  # noqa: E402

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_fields(path):
    """The IHDR fields, the PLTE's entry count (None without one) and whether
    a tRNS chunk is present, read from the file's chunks."""
    with open(path, "rb") as f:
        b = f.read()
    fields = {"signature": b[:8], "width": struct.unpack_from(">I", b, 16)[0],
              "height": struct.unpack_from(">I", b, 20)[0], "depth": b[24], "colour_type": b[25],
              "interlace": b[28], "plte": None, "trns": False}
    at = 8
    while at + 8 <= len(b):
        length, kind = struct.unpack_from(">I4s", b, at)
        if kind == b"PLTE":
            fields["plte"] = length // 3
        elif kind == b"tRNS":
            fields["trns"] = True
        at += 12 + length
    return fields


def palette_picture(width, height, colours, palette=PALETTE):
    """A palette picture whose indices run through 0 .. colours - 1, with a
    PLTE of exactly `colours` entries."""
    im = Image.new("P", (width, height))
    im.putpalette([c for rgb in palette[:colours] for c in rgb])
    im.putdata([(x * 3 + y * 11) % colours for y in range(height) for x in range(width)])
    return im


def imagemagick(args):
    subprocess.run([IMAGEMAGICK] + args, check=True)


def make_all(folder):
    """Writes every PNG and its BMP into `folder`; returns their descriptions."""
    files = []

    def add(name, writer, kind, expect, rgb=None):
        files.append({"name": name, "path": os.path.join(folder, name + ".png"),
                      "bmp": os.path.join(folder, name + ".bmp"), "writer": writer, "kind": kind,
                      "expect": expect, "rgb": rgb})
        return files[-1]["path"]

    # Palette PNGs by Pillow, which writes the PLTE as long as the palette
    # given and packs the indices as tightly as that length allows.
    for name, width, colours, bits, extra in [
        ("pillow_p1", 13, 2, 1, {}),                # odd width: a row ends inside a byte
        ("pillow_p2", 32, 4, 2, {}),
        ("pillow_p4_short_plte", 32, 11, 4, {}),    # entries 11 to 15 have no colour
        ("pillow_p8_plte_256", 32, 256, 8, {}),
        ("pillow_p8_plte_40", 48, 40, 8, {}),
        ("pillow_p8_trns", 32, 40, 8, {"transparency": 3}),  # tRNS plays no part
    ]:
        expect = {"depth": bits, "colour_type": 3, "interlace": 0, "plte": colours,
                  "trns": "transparency" in extra}
        palette_picture(width, 8, colours).save(add(name, "pillow", "palette", expect), **extra)

    # Interlaced palette PNGs by ImageMagick, which writes the smallest depth
    # that holds the colours. White is one of them, as ImageMagick would add
    # its background colour to the PLTE otherwise.
    for colours, depth in [(2, 1), (4, 2), (16, 4), (100, 8)]:
        source = os.path.join(folder, f"magick_source_{colours}.png")
        palette = [(255, 255, 255)] + PALETTE[1:colours]
        palette_picture(32, 9, colours, palette).convert("RGB").save(source)
        name = f"magick_p{depth}_interlaced"
        imagemagick([source, "-interlace", "PNG",
                     add(name, "imagemagick", "palette", {"depth": depth, "colour_type": 3, "interlace": 1})])

    # Grey and colour PNGs: what korvane must see of each is given as 8-bit
    # colours (`rgb`), from which Pillow writes the 24-bit BMP.
    width, height = 11, 5
    rgba = colour_pixels(width, height)
    rgb = [p[:3] for p in rgba]
    colour = Image.new("RGBA", (width, height))
    colour.putdata(rgba)
    grey = [(x * 23 + y * 41) % 256 for y in range(height) for x in range(width)]
    grey_image = Image.new("L", (width, height))
    grey_image.putdata(grey)

    colour.convert("RGB").save(add("pillow_rgb8", "pillow", "colour", {"depth": 8, "colour_type": 2}, rgb))
    colour.save(add("pillow_rgba8", "pillow", "colour", {"depth": 8, "colour_type": 6}, rgb))
    colour.convert("RGB").save(add("pillow_rgb8_trns", "pillow", "colour",
                                   {"depth": 8, "colour_type": 2, "trns": True}, rgb), transparency=rgb[0])
    grey_image.save(add("pillow_grey8", "pillow", "colour", {"depth": 8, "colour_type": 0},
                        [(g, g, g) for g in grey]))
    la = Image.merge("LA", (grey_image, colour.getchannel("A")))
    la.save(add("pillow_grey_alpha8", "pillow", "colour", {"depth": 8, "colour_type": 4},
                [(g, g, g) for g in grey]))
    bw = [255 if g >= 128 else 0 for g in grey]
    bw_image = Image.new("1", (width, height))
    bw_image.putdata(bw)
    bw_image.save(add("pillow_grey1", "pillow", "colour", {"depth": 1, "colour_type": 0},
                      [(v, v, v) for v in bw]))

    # Grey of 2 and 4 bits: ImageMagick writes the levels a picture of
    # exactly those levels needs; each level l of d bits is l × 255 / (2^d − 1).
    for depth in (2, 4):
        top = (1 << depth) - 1
        levels = [g * top // 255 for g in grey]
        source = Image.new("L", (width, height))
        source.putdata([lv * 255 // top for lv in levels])
        source_path = os.path.join(folder, f"magick_grey_source_{depth}.png")
        source.save(source_path)
        imagemagick([source_path, "-depth", str(depth),
                     add(f"magick_grey{depth}", "imagemagick", "colour", {"depth": depth, "colour_type": 0},
                         [(lv * 255 // top,) * 3 for lv in levels])])

    # 16-bit samples with low bytes that rounding would change: korvane keeps
    # the high byte. ImageMagick writes them from a 16-bit PPM/PGM.
    def sample16(v, salt):
        return (v << 8) | ((v * 7 + salt * 13) % 256)

    ppm = os.path.join(folder, "source16.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 65535\n" % (width, height))
        f.write(b"".join(struct.pack(">HHH", *(sample16(c, k) for k, c in enumerate(p))) for p in rgb))
    pgm = os.path.join(folder, "source16.pgm")
    with open(pgm, "wb") as f:
        f.write(b"P5 %d %d 65535\n" % (width, height))
        f.write(b"".join(struct.pack(">H", sample16(g, 1)) for g in grey))
    imagemagick([ppm, "PNG48:" + add("magick_rgb16", "imagemagick", "colour",
                                     {"depth": 16, "colour_type": 2}, rgb)])
    imagemagick([ppm, "-interlace", "PNG", "PNG48:" + add("magick_rgb16_interlaced", "imagemagick", "colour",
                                                          {"depth": 16, "colour_type": 2, "interlace": 1}, rgb)])
    imagemagick([ppm, "-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel",
                 "PNG64:" + add("magick_rgba16", "imagemagick", "colour", {"depth": 16, "colour_type": 6}, rgb)])
    imagemagick([pgm, "-define", "png:color-type=0", "-define", "png:bit-depth=16",
                 add("magick_grey16", "imagemagick", "colour", {"depth": 16, "colour_type": 0},
                     [(g, g, g) for g in grey])])

    # The equivalent BMPs, written by Pillow.
    for f in files:
        if f["kind"] == "palette":
            with Image.open(f["path"]) as im:
                im.load()
                im.info.pop("transparency", None)
                im.save(f["bmp"])
        else:
            im = Image.new("RGB", (width, height))
            im.putdata(f["rgb"])
            im.save(f["bmp"])
    return files


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_foreign_pngs.py FOLDER")
    os.makedirs(sys.argv[1], exist_ok=True)
    for f in make_all(sys.argv[1]):
        print(f["path"], f["writer"], f["kind"], png_fields(f["path"]))
