#!/usr/bin/env python3
"""Times 'korvane --all' on a folder of 400 pictures against copying its outputs.

The pictures are 256 x 256 pieces of the benchmark picture (make_picture.py),
cut at the points of a 20 x 20 grid over it, so that together they hold its
four kinds of content: flat areas, sprites, noise and a gradient.

Three commands run in alternation, each into a fresh folder (the previous
run's folder is removed before, untimed):

  korvane --all -j 2 -o OUT IN   the batch on two threads
  korvane --all -j 1 -o OUT IN   the same on one thread
  cp -r REF OUT                  a copy of a complete output folder: the
                                 floor, writing the same 3600 files' bytes

Before it times anything, the script checks that every picture converted,
that one thread and two write the same bytes, and that a few pictures
converted alone (korvane --all -n NAME PICTURE) give the same files as in the
batch; after the last run it checks the bytes once more. It reports the
median wall time of each command, the ratio of the batch on two threads to
the copy (goal: at most 1.5), the speed-up from one thread to two (goal: at
least 1.6 on two cores), CPU times and the load average. Standard library
only.
"""
import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

import make_picture

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
from make_sample import write_bmp8  # noqa: E402

SIZE = 256
GRID = 20  # GRID x GRID pictures
GOAL_RATIO = 1.5
GOAL_SPEEDUP = 1.6
MIB = 1024 * 1024


def write_pictures(folder):
    """The 400 pieces, p000.bmp to p399.bmp, unless they are there already."""
    names = [f"p{i:03d}.bmp" for i in range(GRID * GRID)]
    if all(os.path.exists(os.path.join(folder, n)) for n in names):
        return names
    os.makedirs(folder, exist_ok=True)
    px = make_picture.draw()
    pal = make_picture.palette()
    step = (make_picture.W - SIZE) / (GRID - 1)
    for i, name in enumerate(names):
        x0 = round((i % GRID) * step)
        y0 = round((i // GRID) * step)
        rows = bytearray()
        for y in range(y0, y0 + SIZE):
            rows += px[y * make_picture.W + x0:y * make_picture.W + x0 + SIZE]
        write_bmp8(os.path.join(folder, name), SIZE, SIZE, pal, rows)
    return names


def digests(folder):
    """Every file of the folder with the SHA-256 of its bytes."""
    result = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            result[name] = hashlib.sha256(f.read()).hexdigest()
    return result


def run(argv):
    """Runs a command; returns its wall time and CPU time (user + system) in seconds."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, err = proc.communicate()
    elapsed = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"bench: {' '.join(argv)} failed with status {proc.returncode}: {err.decode(errors='replace')}")
    return elapsed


def cpu_of(argv):
    """Wall and CPU time of one run, through wait4."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"bench: {' '.join(argv)} failed")
    return elapsed, usage.ru_utime + usage.ru_stime


def cpu_pressure():
    """The share of time in which some task waited for a CPU, over the last
    minute (Linux's pressure stall information); other work on the machine
    shows here."""
    try:
        with open("/proc/pressure/cpu") as f:
            fields = dict(item.split("=") for item in f.readline().split()[1:])
        return f"{float(fields['avg60']):.0f} % of the last minute some task waited for a CPU"
    except (OSError, KeyError, ValueError):
        return "not known on this system"


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("korvane", help="the korvane program to time")
    parser.add_argument("--work", default="build/bench-work", help="folder for the pictures and the outputs")
    parser.add_argument("--runs", type=int, default=7, help="runs of each command")
    args = parser.parse_args()

    korvane = os.path.abspath(args.korvane)
    work = os.path.abspath(os.path.join(args.work, "batch"))
    pictures = os.path.join(work, "in")
    ref = os.path.join(work, "ref")
    out2 = os.path.join(work, "j2")
    out1 = os.path.join(work, "j1")
    copy = os.path.join(work, "copy")
    names = write_pictures(pictures)

    def batch(jobs, out):
        os.makedirs(out)
        return [korvane, "--all", "-j", str(jobs), "-o", out, pictures]

    # The reference folder, and the checks before any timing.
    fresh(ref)
    run(batch(2, ref))
    want = digests(ref)
    if len(want) != 9 * len(names):
        sys.exit(f"bench: {len(want)} files written, not {9 * len(names)}")
    fresh(out1)
    run(batch(1, out1))
    if digests(out1) != want:
        sys.exit("bench: one thread and two wrote different files")
    for name in names[::57]:  # seven pictures across the grid, alone
        alone = os.path.join(work, "alone")
        fresh(alone)
        os.makedirs(alone)
        stem = name[:-4]
        run([korvane, "--all", "-o", alone, "-n", stem, os.path.join(pictures, name)])
        for output, digest in digests(alone).items():
            if want.get(output) != digest:
                sys.exit(f"bench: {output} differs from the one the picture gives alone")
        fresh(alone)

    load_before = os.getloadavg()
    times = {"j2": [], "j1": [], "copy": []}
    cpu = {"j2": [], "j1": [], "copy": []}
    for _ in range(args.runs):
        for key, out in (("j2", out2), ("copy", copy), ("j1", out1)):
            fresh(out)
            argv = ["cp", "-r", ref, copy] if key == "copy" else batch(2 if key == "j2" else 1, out)
            wall, used = cpu_of(argv)
            times[key].append(wall)
            cpu[key].append(used)
    load_after = os.getloadavg()

    for folder in (out2, out1, copy):
        if digests(folder) != want:
            sys.exit(f"bench: {folder} differs from the reference run")

    total = sum(os.path.getsize(os.path.join(ref, n)) for n in want)
    m = {key: statistics.median(v) for key, v in times.items()}
    c = {key: statistics.median(v) for key, v in cpu.items()}
    print(f"pictures     {len(names)} of {SIZE} x {SIZE}, 8 bits, cut from the benchmark picture")
    print(f"outputs      {len(want)} files, {total / MIB:.1f} MiB; one thread, two threads and each picture "
          f"alone write the same bytes")
    print(f"runs         {args.runs} of each, alternating; {os.cpu_count()} cores; load average "
          f"{load_before[0]:.2f} before, {load_after[0]:.2f} after")
    for key, label in (("j2", "korvane -j 2"), ("j1", "korvane -j 1"), ("copy", "cp -r")):
        print(f"{label:<13}median {m[key] * 1000:7.1f} ms  (min {min(times[key]) * 1000:.1f}, "
              f"max {max(times[key]) * 1000:.1f}); CPU median {c[key] * 1000:.1f} ms")
    print(f"ratio        -j 2 against the copy: {m['j2'] / m['copy']:.2f}  (goal at most {GOAL_RATIO}); "
          f"CPU time {c['j2'] / c['copy']:.2f}")
    print(f"speed-up     -j 1 to -j 2: {m['j1'] / m['j2']:.2f}  (goal at least {GOAL_SPEEDUP} on two cores); "
          f"CPU time of -j 2 against -j 1 {c['j2'] / c['j1']:.2f}")
    print(f"CPU pressure {cpu_pressure()}")


if __name__ == "__main__":
    main()
