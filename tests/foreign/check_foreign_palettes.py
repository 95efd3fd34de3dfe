#!/usr/bin/python3
"""Runs korvane's palette files on the palettes Debian's GIMP and Inkscape
packages ship, read by korvane and written back.

    check_foreign_palettes.py PACKAGES_FOLDER KORVANE_EXE [RUNNER...]

RUNNER is what runs the program, if anything does: Wine, for korvane.exe.

The palettes come from the packages themselves: `apt-get download gimp-data
inkscape` into PACKAGES_FOLDER (kept there for the next run) and `dpkg-deb
-x`, so neither program is installed. When apt cannot get them the test is
skipped (exit 77) and says why.

For every .gpl of up to 256 colours, read here by a parser of this script's
own, and for each format of `korvane palette`:

- `korvane palette --palette GPL --format F` on an opaque picture writes the
  palette's colours as the target shows them (each component the 5-bit level
  v = c >> 3 expanded to (v << 3) | (v >> 2)), entry for entry, which this
  script's parser of F reads back;
- that file given back as --palette in the same format is written again byte
  for byte equal.

A palette of more than 256 colours is refused with one line naming the file
and the line of its 257th colour, exit 2, nothing written.

Exits 0 when every check passed.
"""

import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree

SKIP = 77
PACKAGES = ("gimp-data", "inkscape")
FOLDERS = ("usr/share/gimp/2.0/palettes", "usr/share/inkscape/palettes")
FORMATS = {"gpl": ".gpl", "jasc": ".jasc.pal", "act": ".act", "hex": ".hex", "txt": ".txt"}
RUNNER = []
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def shown(colour):
    def level(c):
        v = c >> 3
        return (v << 3) | (v >> 2)
    return tuple(level(c) for c in colour)


def gimp_colours(text):
    """The colours of a GIMP palette, and the line number of each."""
    colours = []
    for number, line in enumerate(text.splitlines()[1:], start=2):
        line = line.strip()
        if not line or line.startswith("#") or line.startswith("Name:") or line.startswith("Columns:"):
            continue
        fields = line.split()
        colours.append((tuple(int(v) for v in fields[:3]), number))
    return colours


def read_back(fmt, data):
    """The colours of a file of `fmt`, parsed here, not by korvane."""
    if fmt == "gpl":
        return [c for c, _ in gimp_colours(data.decode())]
    if fmt == "jasc":
        lines = data.decode().split("\r\n")
        assert lines[0] == "JASC-PAL" and lines[1] == "0100", lines[:2]
        return [tuple(int(v) for v in line.split()) for line in lines[3:3 + int(lines[2])]]
    if fmt == "act":
        count = 256 if len(data) == 768 else struct.unpack(">H", data[768:770])[0]
        return [tuple(data[3 * i:3 * i + 3]) for i in range(count)]
    if fmt == "hex":
        return [tuple(bytes.fromhex(line)) for line in data.decode().splitlines()]
    lines = [line for line in data.decode().splitlines() if not line.startswith(";")]
    assert all(line.startswith("FF") for line in lines)
    return [tuple(bytes.fromhex(line[2:])) for line in lines]


def fetch(packages_folder):
    """The extracted packages' root, or the reason they cannot be had."""
    root = os.path.join(packages_folder, "root")
    if all(os.path.isdir(os.path.join(root, folder)) for folder in FOLDERS):
        return root, None
    os.makedirs(packages_folder, exist_ok=True)
    for deb in glob.glob(os.path.join(packages_folder, "*.deb")):
        os.remove(deb)
    got = subprocess.run(["apt-get", "download", *PACKAGES], cwd=packages_folder, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    debs = glob.glob(os.path.join(packages_folder, "*.deb"))
    if got.returncode != 0 or len(debs) != len(PACKAGES):
        return None, "apt-get download " + " ".join(PACKAGES) + " failed: " + got.stdout.decode(errors="replace")
    shutil.rmtree(root, ignore_errors=True)
    for deb in debs:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    return root, None


def write_picture(path):
    """A 2 × 1 24-bit BMP, opaque, so that no entry is reserved."""
    rows = bytes([0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0, 0, 0])
    header = b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 2, 1, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


def run_korvane(exe, args, folder):
    result = subprocess.run(RUNNER + [exe] + args, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    result.stderr = result.stderr.replace(b"\r\n", b"\n")
    return result


def palette_colours(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return gimp_colours(f.read())


def check_palette(exe, folder, name):
    colours = palette_colours(folder, name)
    if len(colours) > 256:
        r = run_korvane(exe, ["palette", "--palette", name, "-o", "refused", "pic.bmp"], folder)
        line = (f"korvane palette: {name}: --palette: line {colours[256][1]}: more than 256 colours; "
                "a palette holds at most 256\n")
        check(r.returncode == 2, f"{name}: exit {r.returncode} for {len(colours)} colours")
        check(r.stderr.decode().startswith(line), f"{name}: {r.stderr!r}")
        check(not os.path.exists(os.path.join(folder, "refused")), f"{name}: wrote something")
        return
    expected = [shown(c) for c, _ in colours]
    for fmt, suffix in FORMATS.items():
        out, again = f"{name}.{fmt}", f"{name}.{fmt}.again"
        r = run_korvane(exe, ["palette", "--palette", name, "--format", fmt, "-q", "-o", out, "pic.bmp"], folder)
        if not check(r.returncode == 0, f"{name} as {fmt}: exit {r.returncode} {r.stderr!r}"):
            continue
        with open(os.path.join(folder, out, "pic" + suffix), "rb") as f:
            written = f.read()
        check(read_back(fmt, written) == expected, f"{name} as {fmt}: other colours than the palette shows")
        given = os.path.join(out, "pic" + suffix)
        r = run_korvane(exe, ["palette", "--palette", given, "--format", fmt, "-q", "-o", again, "pic.bmp"], folder)
        if not check(r.returncode == 0, f"{name} as {fmt} given back: exit {r.returncode} {r.stderr!r}"):
            continue
        with open(os.path.join(folder, again, "pic" + suffix), "rb") as f:
            check(f.read() == written, f"{name} as {fmt}: written back, other bytes")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: check_foreign_palettes.py PACKAGES_FOLDER KORVANE_EXE [RUNNER...]")
    packages_folder = os.path.abspath(sys.argv[1])
    exe = os.path.abspath(sys.argv[2])
    RUNNER[:] = sys.argv[3:]
    root, why = fetch(packages_folder)
    if root is None:
        print("SKIP: the palettes of Debian's GIMP and Inkscape cannot be had:", why)
        return SKIP
    with tempfile.TemporaryDirectory(prefix="korvane-foreign-palettes-") as folder:
        write_picture(os.path.join(folder, "pic.bmp"))
        names = []
        for source in FOLDERS:
            for path in sorted(glob.glob(os.path.join(root, source, "*.gpl"))):
                # Plain names, the same to a Windows program under Wine.
                name = re.sub(r"[^A-Za-z0-9_.-]", "_", os.path.basename(source.split("/")[2]) + "-" +
                              os.path.basename(path))
                shutil.copy(path, os.path.join(folder, name))
                names.append(name)
        check(len(names) >= 40, f"only {len(names)} palettes found")
        refused = checked = 0
        for number, name in enumerate(names):
            large = len(palette_colours(folder, name)) > 256
            # Under Wine each run starts a Windows process, a second or so; the
            # readers and writers are the same code there, so every eighth
            # palette and every one refused shows that the files go the same.
            if RUNNER and number % 8 and not large:
                continue
            check_palette(exe, folder, name)
            checked += 1
            refused += large
        check(refused > 0, "no palette of more than 256 colours to be refused")
    print(f"checked {checked} of {len(names)} palettes, {refused} of them refused for more than 256 colours")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
