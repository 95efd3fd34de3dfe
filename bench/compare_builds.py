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
tables, 1, 4, 24 and 32 bits, and a file that is no BMP. Standard library only.
"""
import filecmp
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


def run(korvane, picture, out):
    os.makedirs(out)
    p = subprocess.run([korvane, "--all", "-o", out, "-n", "OUT", picture], capture_output=True)
    return p.returncode, p.stdout, p.stderr


def main(old, new):
    failures = 0
    with tempfile.TemporaryDirectory(prefix="korvane-compare-") as tmp:
        for name, data in pictures():
            picture = os.path.join(tmp, name + ".bmp")
            with open(picture, "wb") as f:
                f.write(data)
            a = run(old, picture, os.path.join(tmp, name, "old"))
            b = run(new, picture, os.path.join(tmp, name, "new"))
            files_a = sorted(os.listdir(os.path.join(tmp, name, "old")))
            files_b = sorted(os.listdir(os.path.join(tmp, name, "new")))
            same = a == b and files_a == files_b and all(
                filecmp.cmp(os.path.join(tmp, name, "old", f), os.path.join(tmp, name, "new", f), shallow=False)
                for f in files_a)
            print(f"{'same' if same else 'DIFFERENT':<10} {name:<18} status {a[0]}, {len(files_a)} files")
            failures += not same
    if failures:
        sys.exit(f"compare: {failures} pictures differ")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: compare_builds.py OLD_KORVANE NEW_KORVANE")
    main(sys.argv[1], sys.argv[2])
