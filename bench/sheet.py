#!/usr/bin/env python3
"""Times a sprite sheet cut into 4096 frames against copying its outputs.

The sheet is the middle 2048 x 2048 of the benchmark picture
(make_picture.py), cut into frames of 32 x 32 with --flat256 --rl256: 8193
files (two a frame and the _256.PAL once). Three commands run in
alternation, each under GNU time (for its peak memory) and into a fresh
folder (the last run's removed untimed):

  korvane --flat256 --rl256 --frame 32x32 -j 2   the frames on two threads
  korvane ... -j 1                               on one
  cp -r REF OUT                                  a copy of the complete
                                                 output folder: the goal is
                                                 to take no longer

Before timing, the script checks that both -j write the same bytes and the
8193 files. It reports the median wall times, the ratio of each to the
copy, and the peak memory (maximum resident set) of each -j beside that of
converting the sheet whole with the same kinds: the sheet is loaded once,
so cutting it adds one frame a thread, not a sheet a frame. Standard
library and /usr/bin/time only.

  python3 bench/sheet.py KORVANE [--runs N] [--json FILE]
"""
import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import make_picture

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
from make_sample import write_bmp8  # noqa: E402

SIDE = 2048
FRAME = 32
KINDS = ["--flat256", "--rl256"]
MIB = 1024 * 1024


def write_sheet(path):
    px = make_picture.draw()
    top = (make_picture.H - SIDE) // 2
    left = (make_picture.W - SIDE) // 2
    rows = bytearray()
    for y in range(top, top + SIDE):
        rows += px[y * make_picture.W + left:y * make_picture.W + left + SIDE]
    write_bmp8(path, SIDE, SIDE, make_picture.palette(), rows)


def run(argv, err_path):
    """Runs argv; returns its wall time in seconds and its peak memory in MiB.
    The peak is GNU time's word on its child: a process's own peak counts
    the memory of whatever it was before exec, and a child of this script
    starts as a copy of it (the benchmark picture and all)."""
    with open(err_path, "w") as err:
        start = time.perf_counter()
        code = subprocess.call(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL, stderr=err)
        wall = time.perf_counter() - start
    with open(err_path) as f:
        lines = f.read().splitlines()
    if code != 0:
        sys.exit(f"sheet.py: {' '.join(argv)} exited {code}: {' '.join(lines)}")
    return wall, int(lines[-1]) / 1024


def digest(folder):
    h = hashlib.sha256()
    names = sorted(os.listdir(folder))
    for name in names:
        h.update(name.encode())
        with open(os.path.join(folder, name), "rb") as f:
            h.update(f.read())
    return len(names), h.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("korvane")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json")
    args = parser.parse_args()
    korvane = os.path.abspath(args.korvane)

    work = tempfile.mkdtemp(prefix="korvane-sheet-")
    try:
        sheet = os.path.join(work, "sheet.bmp")
        write_sheet(sheet)
        err = os.path.join(work, "stderr")
        cut = [korvane, "-q", *KINDS, "--frame", f"{FRAME}x{FRAME}"]
        commands = {
            "-j 2": lambda out: cut + ["-j", "2", "-o", out, sheet],
            "-j 1": lambda out: cut + ["-j", "1", "-o", out, sheet],
        }
        ref = os.path.join(work, "ref")
        run(commands["-j 1"](ref), err)
        files, ref_digest = digest(ref)
        expected = (SIDE // FRAME) ** 2 * 2 + 1
        if files != expected:
            sys.exit(f"sheet.py: {files} files written, not {expected}")
        out = os.path.join(work, "out")
        run(commands["-j 2"](out), err)
        if digest(out) != (files, ref_digest):
            sys.exit("sheet.py: -j 2 wrote other bytes than -j 1")
        commands["cp -r"] = lambda o: ["cp", "-r", ref, o]

        times = {name: [] for name in commands}
        memory = {name: 0.0 for name in commands}
        for _ in range(args.runs):
            for name, argv in commands.items():
                shutil.rmtree(out, ignore_errors=True)
                wall, peak = run(argv(out), err)
                times[name].append(wall)
                memory[name] = max(memory[name], peak)
        shutil.rmtree(out, ignore_errors=True)
        run(commands["-j 2"](out), err)
        if digest(out) != (files, ref_digest):
            sys.exit("sheet.py: the last run wrote other bytes")
        _, whole_peak = run([korvane, "-q", *KINDS, "-o", os.path.join(work, "whole"), sheet], err)

        medians = {name: statistics.median(t) for name, t in times.items()}
        copy = medians["cp -r"]
        print(f"sheet {SIDE} x {SIDE}, frames {FRAME} x {FRAME}, {' '.join(KINDS)}: {files} files, "
              f"{args.runs} runs each")
        print(f"{'command':10} {'median s':>9} {'/ cp -r':>8} {'peak MiB':>9}")
        for name in commands:
            print(f"{name:10} {medians[name]:9.3f} {medians[name] / copy:8.2f} {memory[name]:9.1f}")
        print(f"{'whole':10} {'':>9} {'':>8} {whole_peak:9.1f}   (the sheet converted whole, no --frame)")
        if args.json:
            with open(args.json, "w") as f:
                json.dump({"medians": medians, "peak_mib": memory, "whole_peak_mib": whole_peak, "files": files}, f,
                          indent=1)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
