#!/usr/bin/python3
"""Runs korvane on BMP files written by Pillow and ImageMagick and checks what
it writes against what those programs read.

    check_foreign_bmps.py KORVANE_EXE [RUNNER...]

RUNNER is what runs the program, if anything does: Wine, for korvane.exe.

For each 8-bit file: korvane --all, its warnings of indices past 15 and of an
odd width against Pillow's indices and size, then the .GRP against the
indices Pillow reads from the source, the _16.PAL and _256.PAL against Pillow's palette, and
the _F.bmp / _F_a.bmp pair as both Pillow and ImageMagick read it back
(index 0 transparent, mask black there and white elsewhere). For each 24- and
32-bit file: korvane --trans-bmp, and the pair read back by the program that
did not write the source: the source's colours, alpha 255, a white mask.
Exits 0 when every check passed.
"""

import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_foreign_bmps as foreign  # noqa: E402

DONE = "変換処理完了\n"
FAILED = "保存処理中にエラーが発生しました\n"
WIDTH_NOT_16 = "横方向のサイズが16pixelの倍数のBMPファイルを指定してください。\n"
WARNING = re.compile(r"korvane: [^:]+: --(flat16|flat256|rl16|rl256|text-rl|trans-bmp): warning: \S.*\n")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def palette_word(r, g, b):
    """Green in bits 15-11, red in 10-6, blue in 5-1, written high byte first."""
    word = (g >> 3) << 11 | (r >> 3) << 6 | (b >> 3) << 1
    return bytes([word >> 8, word & 0xFF])


def read_rgba_pillow(path):
    im = Image.open(path)
    im.load()
    return im.size, list(im.convert("RGBA").getdata()), im.mode


def read_rgba_magick(path, width, height):
    raw = subprocess.run([foreign.IMAGEMAGICK, path, "-depth", "8", "rgba:-"], check=True,
                         stdout=subprocess.PIPE).stdout
    if len(raw) != 4 * width * height:
        return None
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


def read_back(path, reader, width, height):
    if reader == "pillow":
        size, pixels, mode = read_rgba_pillow(path)
        check(mode == "RGBA", f"{path}: Pillow reads it as {mode}, not RGBA")
        check(size == (width, height), f"{path}: Pillow reads {size}, not {(width, height)}")
        return pixels
    return read_rgba_magick(path, width, height)


# What runs korvane, before the program itself: nothing, or Wine.
RUNNER = []


def run_korvane(exe, kinds, source, out):
    """korvane KINDS -o OUT -n PIC SOURCE, run in the source's folder with the
    paths relative to it, so that they mean the same to a Windows program
    under Wine. Its lines end in LF, whatever the system."""
    folder = os.path.dirname(source)
    result = subprocess.run(RUNNER + [exe] + kinds + ["-o", os.path.relpath(out, folder), "-n", "PIC",
                                                     os.path.basename(source)],
                            cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    result.stdout = result.stdout.replace(b"\r\n", b"\n")
    result.stderr = result.stderr.replace(b"\r\n", b"\n")
    return result


def split_warnings(err):
    """The warning lines of stderr, each checked for its form, and the rest."""
    lines = err.splitlines(keepends=True)
    warnings = [line for line in lines if ": warning: " in line]
    for line in warnings:
        check(WARNING.match(line) is not None, f"not a warning line: {line!r}")
    return warnings, "".join(line for line in lines if ": warning: " not in line)


def pixels(count, one, many):
    """'1 pixel has', '12 pixels have': how a warning counts pixels."""
    return f"1 pixel {one}" if count == 1 else f"{count} pixels {many}"


def check_warnings(f, warnings, width, height, indices):
    """The --rl16 warnings that the picture calls for, counted here: pixels of
    index 16 or more, and an odd width (each row's last pixel); none else."""
    start = f"korvane: {os.path.basename(f['path'])}: --rl16: warning: "
    wanted = []
    past15 = sum(1 for i in indices if i >= 16)
    if past15:
        wanted.append(start + pixels(past15, "has", "have") + " an index of 16 or more")
    if width % 2:
        wanted.append(start + pixels(height, "ends", "end") + f" a row of odd width ({width})")
    got = [line for line in warnings if line.startswith(start)]
    check(len(got) == len(wanted) and all(line.startswith(w) for line, w in zip(got, wanted)),
          f"{f['name']}: --rl16 warnings {got!r}, wanted {wanted!r}")


def header_is_as_meant(f):
    h = foreign.header(f["path"])
    ok = check(h["signature"] == b"BM", f"{f['name']}: not a BMP")
    for field, want in f["expect"].items():
        wanted = want if isinstance(want, tuple) else (want,)
        ok &= check(h[field] in wanted, f"{f['name']}: {field} is {h[field]}, meant to be {want}")
    return ok


def read_palette_picture(f):
    """Pillow's reading of an indexed file: width, height, indices and the
    palette as (r, g, b) tuples; None, after a failed check, when Pillow
    does not read it as a palette picture."""
    source = Image.open(f["path"])
    source.load()
    if not check(source.mode == "P", f"{f['name']}: Pillow reads mode {source.mode}, not P"):
        return None
    rgb = source.getpalette()
    return (*source.size, list(source.getdata()), [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)])


def outcome(count):
    """A check script's last line and exit status."""
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print(f"all {count} files passed")
    return 0


def check_indexed(exe, f, out):
    picture = read_palette_picture(f)
    if picture is None:
        return
    width, height, indices, palette = picture
    check(0 in indices and any(indices), f"{f['name']}: needs pixels of index 0 and of others")

    result = run_korvane(exe, ["--all"], f["path"], out)
    warnings, err = split_warnings(result.stderr.decode("utf-8", "replace"))
    check_warnings(f, warnings, width, height, indices)
    if width % 16 == 0:
        check(result.returncode == 0 and err == "", f"{f['name']}: exit {result.returncode}, stderr {err!r}")
        check(result.stdout.decode() == DONE, f"{f['name']}: stdout {result.stdout!r}")
    else:
        # Only the text-plane kind needs a width that is a multiple of 16.
        # Its failure line names the picture and the kind's option.
        line = f"korvane: {os.path.basename(f['path'])}: --text-rl: {WIDTH_NOT_16}"
        check(result.returncode == 1 and err == line + FAILED,
              f"{f['name']}: exit {result.returncode}, stderr {err!r}")

    def read(suffix):
        with open(os.path.join(out, "PIC" + suffix), "rb") as fh:
            return fh.read()

    check(read(".GRP") == b"".join(bytes([0, i]) for i in indices), f"{f['name']}: .GRP differs from Pillow's indices")
    words = b"".join(palette_word(*palette[i]) if i < len(palette) else b"\0\0" for i in range(256))
    check(read("_256.PAL") == words, f"{f['name']}: _256.PAL differs from Pillow's palette")
    check(read("_16.PAL") == words[:32], f"{f['name']}: _16.PAL differs from Pillow's palette")

    def colour(i):
        return palette[i] if i < len(palette) else (0, 0, 0)

    want_colour = [colour(i) + (0 if i == 0 else 255,) for i in indices]
    want_mask = [(0, 0, 0, 255) if i == 0 else (255, 255, 255, 255) for i in indices]
    for reader in ("pillow", "imagemagick"):
        check(read_back(os.path.join(out, "PIC_F.bmp"), reader, width, height) == want_colour,
              f"{f['name']}: _F.bmp as {reader} reads it")
        check(read_back(os.path.join(out, "PIC_F_a.bmp"), reader, width, height) == want_mask,
              f"{f['name']}: _F_a.bmp as {reader} reads it")


def check_colour(exe, f, out):
    result = run_korvane(exe, ["--trans-bmp"], f["path"], out)
    err = result.stderr.decode("utf-8", "replace")
    check(result.returncode == 0 and err == "", f"{f['name']}: exit {result.returncode}, stderr {err!r}")
    h = foreign.header(f["path"])
    width, height = h["width"], h["height"]
    other = "imagemagick" if f["writer"] == "pillow" else "pillow"
    want_colour = [p[:3] + (255,) for p in f["rgba"]]
    want_mask = [(255, 255, 255, 255)] * (width * height)
    check(read_back(os.path.join(out, "PIC_F.bmp"), other, width, height) == want_colour,
          f"{f['name']}: _F.bmp as {other} reads it")
    check(read_back(os.path.join(out, "PIC_F_a.bmp"), other, width, height) == want_mask,
          f"{f['name']}: _F_a.bmp as {other} reads it")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_foreign_bmps.py KORVANE_EXE [RUNNER...]")
    exe = os.path.abspath(sys.argv[1])
    RUNNER[:] = sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="korvane-foreign-") as folder:
        files = foreign.make_all(folder)
        for f in files:
            out = os.path.join(folder, "out-" + f["name"])
            os.mkdir(out)
            if not header_is_as_meant(f):
                continue
            (check_indexed if f["kind"] == "indexed" else check_colour)(exe, f, out)
            print("checked", f["name"])
    return outcome(len(files))


if __name__ == "__main__":
    sys.exit(main())
