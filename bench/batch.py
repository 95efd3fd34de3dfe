#!/usr/bin/env python3
"""Times 'korvane --all' on a folder of 400 pictures against copying its outputs.

The pictures are 256 x 256 pieces of the benchmark picture (make_picture.py),
cut at the points of a 20 x 20 grid over it, so that together they hold its
four kinds of content: flat areas, sprites, noise and a gradient.

Four commands run in alternation, each into a fresh folder (the previous
run's folder is removed before, untimed):

  korvane --all -j 2 -o OUT IN   the batch on two threads
  korvane --all -j 1 -o OUT IN   the same on one thread, held to one core,
                                 the first core in one round and the second
                                 in the next: the cores of a virtual machine
                                 need not be equally fast, and left to the
                                 scheduler one thread lands on either
  cp -r REF OUT                  a copy of a complete output folder: the
                                 floor, writing the same 3600 files' bytes
  two processes                  korvane --all -j 1 on each half of the
                                 pictures at once, into folders of their
                                 own: what two cores give work that shares
                                 nothing but the machine, the ceiling of
                                 the speed-up

Before it times anything, the script checks that every picture converted,
that one thread and two write the same bytes, and that a few pictures
converted alone (korvane --all -n NAME PICTURE) give the same files as in the
batch; after the last run it checks the bytes once more. It reports the
median wall time of each command (of one thread on each core as well), the
ratio of the batch on two threads to the copy (goal: at most 1.5), the
speed-up from one thread to two (goal: at least 1.6 on two cores) beside
that of the two processes, CPU times and the load average. Standard library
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


def cpu_of(*commands, core=None):
    """Wall and CPU time of commands run at once, through wait4; `core`
    holds them to that one core."""
    pin = (lambda: os.sched_setaffinity(0, {core})) if core is not None else None
    start = time.perf_counter()
    procs = [subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=pin)
             for argv in commands]
    used = 0.0
    for proc, argv in zip(procs, commands):
        _, status, usage = os.wait4(proc.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"bench: {' '.join(argv)} failed")
        used += usage.ru_utime + usage.ru_stime
    return time.perf_counter() - start, used


def cores():
    """The cores this process may run on, in order."""
    try:
        return sorted(os.sched_getaffinity(0))
    except AttributeError:  # not Linux: the scheduler decides
        return [None]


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
    # The two halves, as links to the same pictures.
    halves = [os.path.join(work, "half_a"), os.path.join(work, "half_b")]
    for half, part in zip(halves, (names[:len(names) // 2], names[len(names) // 2:])):
        fresh(half)
        os.makedirs(half)
        for name in part:
            os.link(os.path.join(pictures, name), os.path.join(half, name))
    halves_out = [os.path.join(work, "half_a_out"), os.path.join(work, "half_b_out")]

    def batch(jobs, out, source=pictures):
        os.makedirs(out)
        return [korvane, "--all", "-j", str(jobs), "-o", out, source]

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
    usable = cores()[:2]
    keys = ("j2", "j1", "copy", "two")
    times = {key: [] for key in keys}
    cpu = {key: [] for key in keys}
    on_core = {core: [] for core in usable}
    for round_ in range(args.runs):
        core = usable[round_ % len(usable)]
        for out in (out2, copy, out1, *halves_out):
            fresh(out)
        runs = (
            ("j2", lambda: cpu_of(batch(2, out2))),
            ("copy", lambda: cpu_of(["cp", "-r", ref, copy])),
            ("j1", lambda: cpu_of(batch(1, out1), core=core)),
            ("two", lambda: cpu_of(*(batch(1, o, h) for o, h in zip(halves_out, halves)))),
        )
        for key, timed in runs:
            wall, used = timed()
            times[key].append(wall)
            cpu[key].append(used)
            if key == "j1":
                on_core[core].append(wall)
    load_after = os.getloadavg()

    for folder in (out2, out1, copy):
        if digests(folder) != want:
            sys.exit(f"bench: {folder} differs from the reference run")
    halves_written = {**digests(halves_out[0]), **digests(halves_out[1])}
    if halves_written != want:
        sys.exit("bench: the two halves differ from the reference run")

    total = sum(os.path.getsize(os.path.join(ref, n)) for n in want)
    m = {key: statistics.median(v) for key, v in times.items()}
    c = {key: statistics.median(v) for key, v in cpu.items()}
    print(f"pictures     {len(names)} of {SIZE} x {SIZE}, 8 bits, cut from the benchmark picture")
    print(f"outputs      {len(want)} files, {total / MIB:.1f} MiB; one thread, two threads and each picture "
          f"alone write the same bytes")
    print(f"runs         {args.runs} of each, alternating; {os.cpu_count()} cores; load average "
          f"{load_before[0]:.2f} before, {load_after[0]:.2f} after")
    for key, label in (("j2", "korvane -j 2"), ("j1", "korvane -j 1"), ("copy", "cp -r"),
                       ("two", "two halves")):
        print(f"{label:<13}median {m[key] * 1000:7.1f} ms  (min {min(times[key]) * 1000:.1f}, "
              f"max {max(times[key]) * 1000:.1f}); CPU median {c[key] * 1000:.1f} ms")
    if len(usable) > 1:
        print("-j 1 by core " + ", ".join(f"core {core}: {statistics.median(v) * 1000:.1f} ms"
                                          for core, v in on_core.items()))
    print(f"ratio        -j 2 against the copy: {m['j2'] / m['copy']:.2f}  (goal at most {GOAL_RATIO}); "
          f"CPU time {c['j2'] / c['copy']:.2f}")
    print(f"speed-up     -j 1 to -j 2: {m['j1'] / m['j2']:.2f}  (goal at least {GOAL_SPEEDUP} on two cores); "
          f"CPU time of -j 2 against -j 1 {c['j2'] / c['j1']:.2f}")
    print(f"ceiling      -j 1 to two processes on the halves: {m['j1'] / m['two']:.2f}")
    print(f"CPU pressure {cpu_pressure()}")


if __name__ == "__main__":
    main()
