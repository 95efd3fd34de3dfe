#!/usr/bin/python3
"""Runs korvane on PNG files written by Pillow and ImageMagick and checks that
every kind writes exactly what it writes for the BMP of the same picture.

    check_foreign_pngs.py KORVANE_EXE [RUNNER...]

RUNNER is what runs the program, if anything does: Wine, for korvane.exe,
whose PNG decoder is the Windows Imaging Component's.

For each PNG: korvane --all on it and on its BMP (make_foreign_pngs.py), then
the same exit status, the same lines and the same files, byte for byte.
Besides, on its own terms: for a palette PNG, the .GRP and palettes against
the indices and PLTE that Pillow reads and the transparent pair as Pillow and
ImageMagick read it back (check_foreign_bmps.py's checks); for any other PNG,
the five 8-bit kinds refused with their message and the pair showing the
picture's colours. A PNG's alpha, which its BMP has not, adds the --trans-bmp
warnings of pixels whose alpha disagrees with index 0, counted here from
Pillow's reading. Exits 0 when every check passed.
"""

import filecmp
import os
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_foreign_bmps as bmps  # noqa: E402
import make_foreign_pngs as foreign  # noqa: E402
from make_foreign_bmps import header as bmp_header  # noqa: E402

check = bmps.check
NOT_256 = "256色のBMPファイルを指定してください。\n"


def png_is_as_meant(f):
    fields = foreign.png_fields(f["path"])
    ok = check(fields["signature"] == foreign.PNG_SIGNATURE, f"{f['name']}: not a PNG")
    for field, want in f["expect"].items():
        ok &= check(fields[field] == want, f"{f['name']}: {field} is {fields[field]}, meant to be {want}")
    h = bmp_header(f["bmp"])
    if f["kind"] == "palette":
        # A colour count of 0 would mean 256 entries, the same as the PLTE's 256.
        with open(f["bmp"], "rb") as b:
            b.seek(46)
            clr_used = int.from_bytes(b.read(4), "little") or 256
        ok &= check(h["bits"] == 8 and clr_used == fields["plte"],
                    f"{f['name']}: its BMP has {h['bits']} bits and {clr_used} colours, not the PLTE's {fields['plte']}")
    else:
        ok &= check(h["bits"] == 24, f"{f['name']}: its BMP has {h['bits']} bits, not 24")
    return ok


def alpha_warnings(f):
    """The --trans-bmp warning lines the PNG's own alpha calls for: pixels
    whose alpha is below 128 but whose index is not 0 (every pixel of a PNG
    without a palette), and opaque pixels of index 0."""
    with Image.open(f["path"]) as picture:
        alpha = list(picture.convert("RGBA").getdata(3))
        indices = list(picture.getdata()) if picture.mode == "P" else None
        width = picture.width
    if min(alpha) == 255 and (indices is None or "transparency" not in picture.info):
        return []
    clear = [i for i, a in enumerate(alpha) if a < 128 and (indices is None or indices[i] != 0)]
    opaque = [i for i, a in enumerate(alpha) if a >= 128 and indices is not None and indices[i] == 0]
    start = f"korvane: {os.path.basename(f['path'])}: --trans-bmp: warning: "
    lines = []
    for found, state, written, rule in ((clear, "transparent", "opaque", "only the pixels of index 0 transparent"),
                                        (opaque, "opaque", "transparent", "every pixel of index 0 transparent")):
        if found:
            first = found[0]
            where = (", at " if len(found) == 1 else ", the first at ") + f"(x {first % width}, y {first // width})"
            lines.append(start + bmps.pixels(len(found), f"is {state} in the picture but written {written}",
                                             f"are {state} in the picture but written {written}") +
                         where + f": this kind makes {rule}\n")
    return lines


def without_alpha_warnings(f, err):
    """stderr without the alpha warnings, which are checked against Pillow's count."""
    lines = err.decode("utf-8", "replace").splitlines(keepends=True)
    got = [line for line in lines if "--trans-bmp: warning: " in line and " in the picture but written " in line]
    wanted = alpha_warnings(f)
    check(got == wanted, f"{f['name']}: alpha warnings {got!r}, wanted {wanted!r}")
    return "".join(line for line in lines if line not in got).encode()


def same_as_bmp(exe, f, folder):
    """korvane --all on the PNG and on its BMP: the same outcome and bytes."""
    outs = {}
    for source in ("path", "bmp"):
        out = os.path.join(folder, f"out-{f['name']}-{source}")
        os.mkdir(out)
        outs[source] = (out, bmps.run_korvane(exe, ["--all"], f[source], out))
    (png_out, png), (bmp_out, bmp) = outs["path"], outs["bmp"]
    # The failure lines name each its own source.
    bmp_err = bmp.stderr.replace(os.path.basename(f["bmp"]).encode(), os.path.basename(f["path"]).encode())
    png_err = without_alpha_warnings(f, png.stderr)
    check((png.returncode, png.stdout, png_err) == (bmp.returncode, bmp.stdout, bmp_err),
          f"{f['name']}: exit {png.returncode}, stdout {png.stdout!r}, stderr {png.stderr!r}; "
          f"for the BMP exit {bmp.returncode}, stdout {bmp.stdout!r}, stderr {bmp.stderr!r}")
    names = sorted(os.listdir(png_out))
    check(names == sorted(os.listdir(bmp_out)), f"{f['name']}: wrote {names}, for the BMP {os.listdir(bmp_out)}")
    # Nine files; the text-plane kind wants a width that is a multiple of 16;
    # only the transparent pair takes colours.
    width = foreign.png_fields(f["path"])["width"]
    check(len(names) == (2 if f["kind"] != "palette" else 9 if width % 16 == 0 else 7),
          f"{f['name']}: wrote {names}")
    _, mismatch, errors = filecmp.cmpfiles(png_out, bmp_out, names, shallow=False)
    check(not mismatch and not errors, f"{f['name']}: {mismatch + errors} differ from the BMP's")


def check_colour(exe, f, out):
    """The 8-bit kinds refuse a grey or colour PNG; the pair shows its colours."""
    result = bmps.run_korvane(exe, ["--all"], f["path"], out)
    err = without_alpha_warnings(f, result.stderr).decode("utf-8")
    name = os.path.basename(f["path"])
    lines = "".join(f"korvane: {name}: {kind}: {NOT_256}" for kind in ("--flat16", "--flat256", "--rl16", "--rl256",
                                                                     "--text-rl"))
    # Then how to convert it for every kind after all.
    note = (f"korvane: {name}: note: it is not an 8-bit picture; --colors N or --palette FILE reduces its colours "
            "so that every kind converts it\n")
    check(result.returncode == 1 and err == lines + note + bmps.FAILED,
          f"{f['name']}: exit {result.returncode}, stderr {err!r}")
    fields = foreign.png_fields(f["path"])
    width, height = fields["width"], fields["height"]
    want_colour = [p + (255,) for p in f["rgb"]]
    want_mask = [(255, 255, 255, 255)] * (width * height)
    for reader in ("pillow", "imagemagick"):
        check(bmps.read_back(os.path.join(out, "PIC_F.bmp"), reader, width, height) == want_colour,
              f"{f['name']}: _F.bmp as {reader} reads it")
        check(bmps.read_back(os.path.join(out, "PIC_F_a.bmp"), reader, width, height) == want_mask,
              f"{f['name']}: _F_a.bmp as {reader} reads it")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_foreign_pngs.py KORVANE_EXE [RUNNER...]")
    exe = os.path.abspath(sys.argv[1])
    bmps.RUNNER[:] = sys.argv[2:]
    with tempfile.TemporaryDirectory(prefix="korvane-foreign-png-") as folder:
        files = foreign.make_all(folder)
        for f in files:
            if not png_is_as_meant(f):
                continue
            same_as_bmp(exe, f, folder)
            out = os.path.join(folder, "out-" + f["name"])
            os.mkdir(out)
            (bmps.check_indexed if f["kind"] == "palette" else check_colour)(exe, f, out)
            print("checked", f["name"])
    return bmps.outcome(len(files))


if __name__ == "__main__":
    sys.exit(main())
