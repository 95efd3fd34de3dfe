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

With --baseline, a second build (the last landed commit's, say) runs each
of its three commands right beside this build's, in the same rounds, each
round in the other order; the copy is timed once a round for both.

Before it times anything, the script checks that every picture converted,
that one thread and two write the same bytes (in both builds), and that a
few pictures converted alone (korvane --all -n NAME PICTURE) give the same
files as in the batch; after the last run it checks the bytes once more. It
reports the median wall time of each command (of one thread on each core as
well), the ratio of the batch on two threads to the copy (goal: at most
0.85), the speed-up from one thread to two beside that of the two
processes, CPU times and the load average, then one table of both builds'
figures and their ratio. Standard library only.
"""
import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

import make_picture
import side_by_side

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
from make_sample import write_bmp8  # noqa: E402

SIZE = 256
GRID = 20  # GRID x GRID pictures
GOAL_RATIO = 0.85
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


class Build:
    """One korvane program, its own output folders and its timings."""

    def __init__(self, label, korvane, folder):
        self.label = label
        self.korvane = os.path.abspath(korvane)
        self.folder = folder
        self.times = {key: [] for key in ("j2", "j1", "two")}
        self.cpu = {key: [] for key in ("j2", "j1", "two")}
        self.on_core = {}

    def out(self, jobs):
        return os.path.join(self.folder, f"j{jobs}")

    def halves_out(self):
        return [os.path.join(self.folder, "half_a_out"), os.path.join(self.folder, "half_b_out")]

    def batch(self, jobs, out, source):
        os.makedirs(out)
        return [self.korvane, "--all", "-j", str(jobs), "-o", out, source]

    def timed(self, key, command, core=None):
        wall, used = command()
        self.times[key].append(wall)
        self.cpu[key].append(used)
        if core is not None:
            self.on_core.setdefault(core, []).append(wall)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("korvane", help="the korvane program to time")
    parser.add_argument("--baseline", help="another korvane program, timed in alternation with the first")
    parser.add_argument("--work", default="build/bench-work", help="folder for the pictures and the outputs")
    parser.add_argument("--runs", type=int, default=7, help="runs of each command")
    parser.add_argument("--json", help="also write the figures to this file, for side_by_side.py")
    args = parser.parse_args()

    work = os.path.abspath(os.path.join(args.work, "batch"))
    pictures = os.path.join(work, "in")
    ref = os.path.join(work, "ref")
    copy = os.path.join(work, "copy")
    names = write_pictures(pictures)
    # The two halves, as links to the same pictures.
    halves = [os.path.join(work, "half_a"), os.path.join(work, "half_b")]
    for half, part in zip(halves, (names[:len(names) // 2], names[len(names) // 2:])):
        fresh(half)
        os.makedirs(half)
        for name in part:
            os.link(os.path.join(pictures, name), os.path.join(half, name))
    builds = [Build("this build", args.korvane, os.path.join(work, "this"))]
    if args.baseline:
        builds.append(Build("baseline", args.baseline, os.path.join(work, "baseline")))

    # The reference folder, and the checks before any timing.
    fresh(ref)
    run(builds[0].batch(2, ref, pictures))
    want = digests(ref)
    if len(want) != 9 * len(names):
        sys.exit(f"bench: {len(want)} files written, not {9 * len(names)}")
    for build in builds:
        for jobs in (1, 2):
            fresh(build.out(jobs))
            run(build.batch(jobs, build.out(jobs), pictures))
            if digests(build.out(jobs)) != want:
                sys.exit(f"bench: {build.label} with -j {jobs} wrote other files than this build with -j 2")
        for name in names[::57]:  # seven pictures across the grid, alone
            alone = os.path.join(work, "alone")
            fresh(alone)
            os.makedirs(alone)
            stem = name[:-4]
            run([build.korvane, "--all", "-o", alone, "-n", stem, os.path.join(pictures, name)])
            for output, digest in digests(alone).items():
                if want.get(output) != digest:
                    sys.exit(f"bench: {build.label}: {output} differs from the one the picture gives alone")
            fresh(alone)

    load_before = os.getloadavg()
    usable = cores()[:2]
    copy_times, copy_cpu = [], []
    for round_ in range(args.runs):
        core = usable[round_ % len(usable)]
        # The builds take turns at going first, so that neither always runs
        # after the other.
        order = builds if round_ % 2 == 0 else builds[::-1]
        for build in builds:
            for out in (build.out(2), build.out(1), *build.halves_out()):
                fresh(out)
        fresh(copy)
        for build in order:
            build.timed("j2", lambda: cpu_of(build.batch(2, build.out(2), pictures)))
        wall, used = cpu_of(["cp", "-r", ref, copy])
        copy_times.append(wall)
        copy_cpu.append(used)
        for build in order:
            build.timed("j1", lambda: cpu_of(build.batch(1, build.out(1), pictures), core=core), core)
        for build in order:
            build.timed("two", lambda: cpu_of(*(build.batch(1, o, h) for o, h in zip(build.halves_out(), halves))))
    load_after = os.getloadavg()

    for build in builds:
        for folder in (build.out(2), build.out(1)):
            if digests(folder) != want:
                sys.exit(f"bench: {folder} differs from the reference run")
        halves_written = {**digests(build.halves_out()[0]), **digests(build.halves_out()[1])}
        if halves_written != want:
            sys.exit(f"bench: {build.label}'s two halves differ from the reference run")

    total = sum(os.path.getsize(os.path.join(ref, n)) for n in want)
    c = statistics.median(copy_times)
    cc = statistics.median(copy_cpu)
    print(f"pictures     {len(names)} of {SIZE} x {SIZE}, 8 bits, cut from the benchmark picture")
    print(f"outputs      {len(want)} files, {total / MIB:.1f} MiB; one thread, two threads and each picture "
          f"alone write the same bytes" + (", in both builds" if len(builds) > 1 else ""))
    print(f"runs         {args.runs} of each, alternating; {os.cpu_count()} cores; load average "
          f"{load_before[0]:.2f} before, {load_after[0]:.2f} after")
    print(f"CPU pressure {cpu_pressure()}")
    print(f"{'cp -r':<13}median {c * 1000:7.1f} ms  (min {min(copy_times) * 1000:.1f}, "
          f"max {max(copy_times) * 1000:.1f}); CPU median {cc * 1000:.1f} ms")
    figures = {}
    for build in builds:
        m = {key: statistics.median(v) for key, v in build.times.items()}
        u = {key: statistics.median(v) for key, v in build.cpu.items()}
        for key, label in (("j2", "-j 2"), ("j1", "-j 1"), ("two", "two halves")):
            times = build.times[key]
            print(f"{build.label}, {label:<11} median {m[key] * 1000:7.1f} ms  (min {min(times) * 1000:.1f}, "
                  f"max {max(times) * 1000:.1f}); CPU median {u[key] * 1000:.1f} ms")
        if len(usable) > 1:
            print(f"{build.label}, -j 1 by core " + ", ".join(
                f"core {core}: {statistics.median(v) * 1000:.1f} ms" for core, v in build.on_core.items()))
        figures[build.label] = {
            "batch of 400, -j 2 (ms)": m["j2"] * 1000,
            "cp -r of its outputs (ms)": c * 1000,
            f"**-j 2 to the copy** (goal <= {GOAL_RATIO})": m["j2"] / c,
            "CPU -j 2 to the copy": u["j2"] / cc,
            "batch of 400, -j 1 (ms)": m["j1"] * 1000,
            f"speed-up -j 1 to -j 2 (goal >= {GOAL_SPEEDUP})": m["j1"] / m["j2"],
            "ceiling: -j 1 to two processes": m["j1"] / m["two"],
        }
    print()
    side_by_side.print_table(figures)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)


if __name__ == "__main__":
    main()
