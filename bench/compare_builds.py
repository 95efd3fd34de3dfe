#!/usr/bin/env python3
"""Runs two builds of korvane on the same varied pictures and compares
everything they do: every output file byte for byte, the file names, stdout,
stderr and the exit status.

For speed work: build the program before a change (or keep its binary) and
after it, and run

    python3 bench/compare_builds.py OLD_KORVANE NEW_KORVANE

The pictures cover what the fast paths must keep right: odd widths, widths
that are not multiples of 16, pictures large enough for the large-block
paths, files cut short, top-down rows, run-length coded rows, small colour
tables, 1, 4, 24 and 32 bits, and a file that is no BMP; and what the
warnings are counted from: palettes where a few entries or every entry
share a colour word, a ".PAL" shorter than 240 entries, indices far down
narrow pictures with and without padding between the rows. Each picture is
converted with --all, with each kind alone, with --strict, and checked
(korvane check); then the folder of them all with -j 2. Standard library
only.
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile


def shake(label, n):
    return hashlib.shake_256(label.encode()).digest(n)


def bmp(width, height, bits, rows_top_first, palette=None, top_down=False, compression=0, cut=None):
    """A BMP file; rows_top_first is the pixel data of each row, unpadded."""
    stride = (width * bits + 31) // 32 * 4
    if compression:
        body = rows_top_first  # already the coded stream
    else:
        order = rows_top_first if top_down else rows_top_first[::-1]
        body = b"".join(r + bytes(stride - len(r)) for r in order)
    table = b""
    if palette is not None:
        table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    off = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", off + len(body), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, compression,
                       len(body), 2835, 2835, len(palette) if palette and len(palette) < (1 << bits) else 0, 0)
    data = header + info + table + body
    return data[:cut] if cut else data


def palette(n, label="pal"):
    raw = shake(label, 3 * n)
    return [(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]) for i in range(n)]


def indexed_rows(width, height, label, modulo=256, runs=False):
    rows = []
    raw = shake(label, width * height)
    for y in range(height):
        r = raw[y * width:(y + 1) * width]
        if runs:  # stretches of equal indices, as pictures have
            r = bytes(r[(x // 37) * 37] for x in range(width))
        rows.append(bytes(b % modulo for b in r))
    return rows


def packed_rows(width, height, bits, label):
    per_row = (width * bits + 7) // 8
    raw = shake(label, per_row * height)
    return [raw[y * per_row:(y + 1) * per_row] for y in range(height)]


def rle8(width, height, label):
    """Rows as RLE8 codes: runs, one absolute stretch per row, end of line, end of picture."""
    out = bytearray()
    raw = shake(label, width * height)
    for y in range(height):
        x = 0
        while x < width:
            n = min(1 + raw[y * width + x] % 40, width - x)
            out += bytes([n, raw[y * width + x]])
            x += n
        out += b"\x00\x00"
    out += b"\x00\x01"
    return bytes(out)


def shared_word_palette():
    """256 entries, where entries 3 and 7, 20 and 21, 200 and 201 give one
    colour word with different colours, and 40 and 41 one word with one
    colour."""
    pal = [(8 * (i % 32), 8 * (i // 32 % 8), 8 * (i // 64)) for i in range(256)]
    pal[7] = (pal[3][0] + 5, pal[3][1] + 2, pal[3][2])
    pal[21] = (pal[20][0] + 1, pal[20][1], pal[20][2] + 3)
    pal[201] = (pal[200][0], pal[200][1] + 7, pal[200][2])
    pal[41] = pal[40]
    return pal


def every_word_shared_palette():
    """Entry 128 + i gives entry i's colour word in another colour, for
    every i: more entries of shared words than are counted one by one."""
    low = [(8 * (i % 32), 8 * (i // 32), 0) for i in range(128)]
    return low + [(r + 3, g + 1, b + 7) for (r, g, b) in low]


def text_palette():
    """Entries 1 to 40 coloured, the rest black: a ".PAL" of 48 entries."""
    return [(0, 0, 0)] + [(6 * i, 255 - 6 * i, 3 * i) for i in range(1, 41)] + [(0, 0, 0)] * 215


def far_down(width, height, label):
    """Index 2 everywhere, with a few indices past 15, past 47 and past 239
    and entries 3 and 7 scattered far down the picture."""
    raw = shake(label, 16)
    pixels = bytearray([2]) * (width * height)
    for k, index in enumerate((16, 250, 60, 3, 7, 200, 201)):
        y = height // 3 + (raw[k] * height) // 400
        pixels[y * width + raw[8 + k] % width] = index
    return [bytes(pixels[y * width:(y + 1) * width]) for y in range(height)]


def pictures():
    yield "odd_width_8bit", bmp(1023, 517, 8, indexed_rows(1023, 517, "a"), palette(256))
    yield "large_8bit_runs", bmp(2048, 1100, 8, indexed_rows(2048, 1100, "b", 16, runs=True), palette(256))
    yield "large_8bit_noise", bmp(1600, 1400, 8, indexed_rows(1600, 1400, "c"), palette(256))
    full = bmp(2048, 1100, 8, indexed_rows(2048, 1100, "d", runs=True), palette(256))
    yield "cut_short_8bit", full[:len(full) // 3]
    yield "top_down_8bit", bmp(640, 480, 8, indexed_rows(640, 480, "e", 32, runs=True), palette(256), top_down=True)
    yield "twenty_colours", bmp(48, 30, 8, indexed_rows(48, 30, "f", 24), palette(20))
    yield "width_8", bmp(8, 8, 8, indexed_rows(8, 8, "g"), palette(256))
    yield "one_pixel", bmp(1, 1, 8, [b"\x05"], palette(256))
    yield "rle8", bmp(100, 50, 8, rle8(100, 50, "h"), palette(256), compression=1)
    yield "4bit", bmp(333, 111, 4, packed_rows(333, 111, 4, "i"), palette(16))
    yield "1bit", bmp(77, 33, 1, packed_rows(77, 33, 1, "j"), palette(2))
    yield "24bit", bmp(300, 200, 24, packed_rows(300, 200, 24, "k"))
    yield "32bit", bmp(64, 64, 32, packed_rows(64, 64, 32, "l"))
    yield "not_a_bmp", b"GIF89a" + bytes(100)
    yield "shared_words", bmp(640, 96, 8, indexed_rows(640, 96, "m", runs=True), shared_word_palette())
    yield "shared_words_odd", bmp(333, 57, 8, indexed_rows(333, 57, "n"), shared_word_palette())
    yield "short_text_palette", bmp(256, 64, 8, indexed_rows(256, 64, "o"), text_palette())
    yield "narrow_padded", bmp(3, 30000, 8, far_down(3, 30000, "p"), shared_word_palette())
    yield "narrow_unpadded", bmp(4, 30000, 8, far_down(4, 30000, "q"), shared_word_palette())
    yield "tall_text", bmp(16, 20000, 8, far_down(16, 20000, "r"), text_palette())
    yield "every_word_shared", bmp(512, 300, 8, indexed_rows(512, 300, "s"), every_word_shared_palette())
    yield "every_word_shared_tall", bmp(5, 30000, 8, far_down(5, 30000, "t"), every_word_shared_palette())


KINDS = ["--flat16", "--flat256", "--rl16", "--rl256", "--text-rl", "--trans-bmp"]


def run(korvane, args, out):
    """Runs korvane with `args` into the fresh folder `out`: its exit status,
    stdout, stderr and the files it wrote, each with its bytes."""
    os.makedirs(out)
    p = subprocess.run([korvane, *args], capture_output=True, cwd=out)
    files = {}
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, out)] = f.read()
    return p.returncode, p.stdout, p.stderr, files


def knows_warnings(korvane):
    """Whether the build has korvane check and --strict (every build since
    the warnings came)."""
    p = subprocess.run([korvane, "check", "--help"], capture_output=True)
    return p.returncode == 0 and p.stdout.startswith(b"Usage: korvane check")


def main(old, new):
    old, new = os.path.abspath(old), os.path.abspath(new)  # each runs in its output folder
    ways = [("--all", ["--all"])] + [(kind, [kind]) for kind in KINDS]
    if knows_warnings(old) and knows_warnings(new):
        ways += [("--strict", ["--all", "--strict"]), ("check", ["check"])]
    else:
        print("(korvane check and --strict left out: a build does not have them)")
    failures = 0
    with tempfile.TemporaryDirectory(prefix="korvane-compare-") as tmp:
        folder = os.path.join(tmp, "pictures")
        os.makedirs(folder)
        for name, data in pictures():
            picture = os.path.join(folder, name + ".bmp")
            with open(picture, "wb") as f:
                f.write(data)
            different = []
            for label, args in ways:
                command = args[:1] + (["-n", "OUT"] if args[0] != "check" else []) + args[1:] + [picture]
                a = run(old, command, os.path.join(tmp, name, label, "old"))
                b = run(new, command, os.path.join(tmp, name, label, "new"))
                if a != b:
                    different.append(label)
            status = run(new, ["--all", "-n", "OUT", picture], os.path.join(tmp, name, "status"))[0]
            print(f"{'same' if not different else 'DIFFERENT':<10} {name:<18} status {status} "
                  f"{'(' + ', '.join(different) + ')' if different else ''}")
            failures += bool(different)
        # The folder of them all on two threads: the same files and lines in the same order.
        a = run(old, ["--all", "-j", "2", "-o", "out", folder], os.path.join(tmp, "folder", "old"))
        b = run(new, ["--all", "-j", "2", "-o", "out", folder], os.path.join(tmp, "folder", "new"))
        print(f"{'same' if a == b else 'DIFFERENT':<10} {'all, -j 2':<18} status {a[0]}, {len(a[3])} files")
        failures += a != b
    if failures:
        sys.exit(f"compare: {failures} pictures differ")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: compare_builds.py OLD_KORVANE NEW_KORVANE")
    main(sys.argv[1], sys.argv[2])
