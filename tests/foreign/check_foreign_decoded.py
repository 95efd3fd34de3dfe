#!/usr/bin/python3
"""Decodes what korvane wrote of BMP files from other programs, and reads the
decoded pictures with those programs.

    check_foreign_decoded.py KORVANE_EXE [RUNNER...]

RUNNER is what runs the program, if anything does: Wine, for korvane.exe.

For each 8-bit file of make_foreign_bmps.py: korvane --all, then korvane
decode of every kind's file, as a PNG and as a BMP (--bmp). Pillow must read
a palette picture of the source's size whose indices are what the kind keeps
of the indices Pillow reads from the source (all 8 bits for .GRP and _256.RL,
the stored nibbles for _16.RL, the low four bits for .TRL) and whose palette
holds the source's colours cut to 5 bits a component and widened again, one
for each word of the file's palette; ImageMagick must read those colours at
every pixel. Exits 0 when every check passed.
"""

import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_foreign_bmps as bmps  # noqa: E402
import make_foreign_bmps as foreign  # noqa: E402

# The BMP checks' record of failures and their runner (nothing, or Wine).
check = bmps.check
RUNNER = bmps.RUNNER

# Each decoded picture is written both ways.
OUTPUTS = (([], ".png"), (["--bmp"], ".bmp"))


def shown(c):
    """A component as the target machine shows it: its 5-bit level, widened."""
    v = c >> 3
    return (v << 3) | (v >> 2)


def stored_nibbles(indices, width):
    """What _16.RL keeps: the nibbles of (16 a + b) mod 256 for each pair of
    pixels a, b of a row (b = 0 past an odd width's end)."""
    kept = []
    for y in range(len(indices) // width):
        row = indices[y * width:(y + 1) * width] + [0]
        for x in range(width):
            first = x - x % 2
            byte = (16 * row[first] + row[first + 1]) % 256
            kept.append(byte >> 4 if x % 2 == 0 else byte & 0x0F)
    return kept


def run_korvane(exe, args, folder):
    """korvane ARGS, run in `folder` with the paths relative to it, so that
    they mean the same to a Windows program under Wine."""
    return subprocess.run(RUNNER + [exe] + args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)


def read_magick_rgb(path, width, height):
    raw = subprocess.run([foreign.IMAGEMAGICK, path, "-depth", "8", "rgb:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    if len(raw) != 3 * width * height:
        return None
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def check_file(exe, f, out):
    picture = bmps.read_palette_picture(f)
    if picture is None:
        return
    width, height, indices, palette = picture
    run_korvane(exe, ["--all", "-o", ".", "-n", "PIC", os.path.relpath(f["path"], out)], out)

    kinds = [(".GRP", 256, indices), ("_16.RL", 16, stored_nibbles(indices, width)), ("_256.RL", 256, indices)]
    if width % 16 == 0:
        kinds.append((".TRL", os.path.getsize(os.path.join(out, "PIC.PAL")) // 2, [i & 0x0F for i in indices]))
    for suffix, words, kept in kinds:
        want_palette = [tuple(shown(c) for c in palette[i]) if i < len(palette) else (0, 0, 0)
                        for i in range(words)]
        for option, extension in OUTPUTS:
            name = f"{f['name']} PIC{suffix}{extension}"
            result = run_korvane(exe, ["decode", "--width", str(width)] + option + ["PIC" + suffix], out)
            if not check(result.returncode == 0, f"{name}: exit {result.returncode}, {result.stderr!r}"):
                continue
            path = os.path.join(out, "PIC" + suffix + extension)
            decoded = Image.open(path)
            decoded.load()
            check(decoded.mode == "P" and decoded.size == (width, height),
                  f"{name}: Pillow reads {decoded.mode} {decoded.size}")
            check(list(decoded.getdata()) == kept, f"{name}: indices differ from the source's")
            rgb = decoded.getpalette()
            check([tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)] == want_palette,
                  f"{name}: palette differs from the source's colours at 5 bits")
            check(read_magick_rgb(path, width, height) == [want_palette[i] for i in kept],
                  f"{name}: ImageMagick reads other colours")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_foreign_decoded.py KORVANE_EXE [RUNNER...]")
    exe = os.path.abspath(sys.argv[1])
    RUNNER[:] = sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="korvane-decoded-") as folder:
        files = [f for f in foreign.make_all(folder) if f["kind"] == "indexed"]
        for f in files:
            out = os.path.join(folder, "out-" + f["name"])
            os.mkdir(out)
            check_file(exe, f, out)
            print("checked", f["name"])
    return bmps.outcome(len(files))


if __name__ == "__main__":
    sys.exit(main())
