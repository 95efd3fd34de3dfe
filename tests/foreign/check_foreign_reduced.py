#!/usr/bin/python3
"""Runs korvane's colour reduction on true-colour and alpha pictures written
by Pillow and ImageMagick and checks the reduced pictures as those programs
read them back.

    check_foreign_reduced.py KORVANE_EXE [RUNNER...]

RUNNER is what runs the program, if anything does: Wine, for korvane.exe,
whose PNG decoder and encoder are the Windows Imaging Component's.

The pictures: RGB, RGBA with soft edges, grey with alpha, a colour with a
tRNS key (Pillow), and PNG32, PNG24, a 16-bit RGBA PNG64 and a BMP with an
alpha mask (ImageMagick). Each is taken as Pillow reads it (RGBA, tRNS
applied; 16-bit samples cut to their high byte), and for each count N of 2, 16
and 256:

- korvane reduce --colors N writes a PNG that Pillow reads as a palette
  picture of at most N colours, every one a colour the target shows (each
  component (v << 3) | (v >> 2) of a 5-bit level v) but entry 0 when it holds
  the transparent pixels; index 0 exactly on the pixels of alpha below 128,
  which a tRNS chunk makes transparent and ImageMagick reads with alpha 0;
  every opaque pixel on an entry nearest its colour (no dither);
- korvane --all --colors N writes the .GRP of the same indices and the
  _256.PAL of the same colours as palette words;
- and --bmp writes an 8-bit BMP of the same indices and colours.

Exits 0 when every check passed.
"""

import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_foreign_bmps as bmps  # noqa: E402
from make_foreign_bmps import IMAGEMAGICK  # noqa: E402

check = bmps.check
COUNTS = (2, 16, 256)


def expand(v):
    return (v << 3) | (v >> 2)


SHOWN = {expand(v) for v in range(32)}


def run_korvane(exe, args, folder):
    """korvane ARGS in `folder`, paths relative to it (as Wine sees them too)."""
    result = subprocess.run(bmps.RUNNER + [exe] + args, cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    result.stderr = result.stderr.replace(b"\r\n", b"\n")
    return result


def sprite_pixels(width, height):
    """A sprite of many colours: a transparent border of alpha 0 and 100, a
    soft edge of alpha 128 and 200 (opaque for korvane), smooth colours."""
    pixels = []
    for y in range(height):
        for x in range(width):
            border = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            edge = not border and (x == 2 or y == 2)
            alpha = (0 if (x + y) % 2 else 100) if border else (128 if x % 2 else 200) if edge else 255
            pixels.append(((x * 9 + y) % 256, (y * 11 + 40) % 256, (x * y * 3) % 256, alpha))
    return pixels


def make_pictures(folder):
    """Writes every picture; returns (name, path)."""
    width, height = 37, 23
    pictures = []

    def path(name, extension=".png"):
        pictures.append((name, os.path.join(folder, name + extension)))
        return pictures[-1][1]

    rgba = Image.new("RGBA", (width, height))
    rgba.putdata(sprite_pixels(width, height))
    rgba.save(path("pillow_rgba"))
    rgba.convert("RGB").save(path("pillow_rgb"))
    Image.merge("LA", (rgba.convert("L"), rgba.getchannel("A"))).save(path("pillow_grey_alpha"))
    keyed = rgba.convert("RGB")
    keyed.putpixel((5, 5), (255, 0, 255))
    keyed.putpixel((6, 7), (255, 0, 255))
    keyed.save(path("pillow_rgb_trns"), transparency=(255, 0, 255))

    source = os.path.join(folder, "magick_source.png")
    rgba.save(source)
    subprocess.run([IMAGEMAGICK, source, "PNG32:" + path("magick_png32")], check=True)
    subprocess.run([IMAGEMAGICK, source, "-background", "#336699", "-flatten", "PNG24:" + path("magick_png24")],
                   check=True)
    subprocess.run([IMAGEMAGICK, source, "-depth", "16", "PNG64:" + path("magick_png64")], check=True)
    subprocess.run([IMAGEMAGICK, source, "-define", "bmp:format=bmp4", path("magick_bmp_alpha", ".bmp")],
                   check=True)
    return pictures


def source_rgba(path):
    """The picture as Pillow reads it: RGBA, tRNS applied."""
    with Image.open(path) as im:
        im.load()
        return im.size, list(im.convert("RGBA").getdata())


def read_reduced(path):
    """Pillow's reading of a reduced file: indices, palette (r, g, b), the
    tRNS alpha of each entry (None without tRNS)."""
    with Image.open(path) as im:
        im.load()
        if not check(im.mode == "P", f"{path}: Pillow reads mode {im.mode}, not P"):
            return None
        rgb = im.getpalette()
        palette = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
        trns = im.info.get("transparency")
        return list(im.getdata()), palette, trns


def distance2(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def shown(c):
    return tuple(expand(v >> 3) for v in c)


def check_reduced(name, n, pixels, indices, palette, trns):
    """The reduction's own rules, on what Pillow read."""
    used = sorted(set(indices))
    transparent = [p[3] < 128 for p in pixels]
    any_transparent = any(transparent)
    entries = len(palette)
    check(entries <= n, f"{name} at {n}: {entries} entries")
    check(all(i < entries for i in indices), f"{name} at {n}: an index past the palette")
    for e, c in enumerate(palette):
        if not (e == 0 and any_transparent):
            check(all(v in SHOWN for v in c), f"{name} at {n}: entry {e} {c} is no colour the target shows")
    check([i == 0 for i in indices] == transparent if any_transparent else True,
          f"{name} at {n}: index 0 is not exactly on the transparent pixels")
    # Without dithering every opaque pixel is on an entry nearest its colour.
    for p, i in zip(pixels, indices):
        if p[3] >= 128:
            best = min(distance2(p[:3], c) for e, c in enumerate(palette) if not (e == 0 and any_transparent))
            if not check(distance2(p[:3], palette[i]) == best, f"{name} at {n}: a pixel off its nearest entry"):
                break
    return any_transparent, used


def check_picture(exe, name, path, folder):
    (width, height), pixels = source_rgba(path)
    for n in COUNTS:
        out = os.path.join(folder, f"out-{name}-{n}")
        os.mkdir(out)
        rel = os.path.relpath(out, folder)
        base = os.path.basename(path)
        stem = os.path.splitext(base)[0]
        reduced = run_korvane(exe, ["reduce", "--colors", str(n), "-q", "-o", rel, base], folder)
        if not check(reduced.returncode == 0, f"{name} at {n}: reduce exit {reduced.returncode} {reduced.stderr!r}"):
            continue
        read = read_reduced(os.path.join(out, stem + ".png"))
        if read is None:
            continue
        indices, palette, trns = read
        any_transparent, _ = check_reduced(name, n, pixels, indices, palette, trns)
        if any_transparent:
            check(trns is not None and (trns == 0 or (isinstance(trns, bytes) and trns[0] == 0
                                                      and all(a == 255 for a in trns[1:]))),
                  f"{name} at {n}: tRNS {trns!r} does not make entry 0 alone transparent")
            raw = subprocess.run([IMAGEMAGICK, os.path.join(out, stem + ".png"), "-depth", "8", "rgba:-"],
                                 check=True, stdout=subprocess.PIPE).stdout
            alphas = [raw[i + 3] for i in range(0, len(raw), 4)]
            check(alphas == [0 if p[3] < 128 else 255 for p in pixels],
                  f"{name} at {n}: ImageMagick reads other alphas from the reduced PNG")
        else:
            check(trns is None, f"{name} at {n}: a tRNS chunk for a picture without transparency")

        # The same indices and colours from the 8-bit BMP and from the kinds.
        bmp = run_korvane(exe, ["reduce", "--colors", str(n), "--bmp", "-q", "-o", rel, base], folder)
        check(bmp.returncode == 0, f"{name} at {n}: reduce --bmp exit {bmp.returncode}")
        with Image.open(os.path.join(out, stem + ".bmp")) as im:
            im.load()
            bmp_palette = im.getpalette()
            check(list(im.getdata()) == indices, f"{name} at {n}: the BMP's indices differ from the PNG's")
            check([tuple(bmp_palette[i:i + 3]) for i in range(0, 3 * len(palette), 3)] == palette,
                  f"{name} at {n}: the BMP's colours differ from the PNG's")
        kinds = run_korvane(exe, ["--flat256", "--colors", str(n), "-q", "-o", rel, "-n", "K", base], folder)
        check(kinds.returncode == 0, f"{name} at {n}: --flat256 exit {kinds.returncode} {kinds.stderr!r}")
        with open(os.path.join(out, "K.GRP"), "rb") as f:
            grp = f.read()
        check(list(grp[1::2]) == indices and not any(grp[0::2]), f"{name} at {n}: the .GRP holds other indices")
        with open(os.path.join(out, "K_256.PAL"), "rb") as f:
            words = f.read()
        expected = b"".join(bmps.palette_word(*c) for c in palette) + bytes(2 * (256 - len(palette)))
        check(words == expected, f"{name} at {n}: the _256.PAL holds other colours")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_foreign_reduced.py KORVANE_EXE [RUNNER...]")
    exe = os.path.abspath(sys.argv[1])
    bmps.RUNNER[:] = sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="korvane-foreign-reduced-") as folder:
        pictures = make_pictures(folder)
        for name, path in pictures:
            check_picture(exe, name, path, folder)
            print("checked", name)
    return bmps.outcome(len(pictures))


if __name__ == "__main__":
    sys.exit(main())
