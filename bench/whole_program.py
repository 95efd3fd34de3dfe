#!/usr/bin/env python3
"""Times 'korvane --all' on the benchmark picture against copying its outputs.

The floor of a conversion is moving its bytes: reading the source and writing
the output files. So the conversion is timed in alternation with a copy of the
same nine output files by cat, one cat per file, which passes every byte
through user space as korvane must. Each command overwrites its own files of
the previous run. Before it reports anything, the script checks that the
outputs are byte for byte those of reference.sha256, made by the build before
any speed work.

With --baseline, a second build (the last landed commit's, say) runs in the
same rounds, each round in the other order, with its own output folder, so
that whatever else the machine does falls on both alike; the report is one
table of both builds' figures and this build's against the baseline's.

Prints the median wall time of each command, their ratio, the peak resident
memory of the conversion and the file sizes. Standard library only.
"""
import argparse
import hashlib
import json
import os
import statistics
import subprocess
import sys
import time

import make_picture
import side_by_side

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURE = "bench.bmp"
NAME = "BENCH"
MIB = 1024 * 1024

# The goals on the 2-core machine the figures are taken on.
GOAL_RATIO = 1.10  # at most this many times the copy
GOAL_BYTES_PER_PIXEL = 5
GOAL_EXTRA_BYTES = 32 * MIB


def sha256(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def read_reference(path):
    ref = {}
    with open(path) as f:
        for line in f:
            digest, name = line.split()
            ref[name] = digest
    return ref


def check(folder, names, ref):
    """Returns the names whose bytes differ from the reference (or are missing)."""
    bad = []
    for name in names:
        path = os.path.join(folder, name)
        if not os.path.exists(path) or sha256(path) != ref[name]:
            bad.append(name)
    return bad


def run(argv):
    """Runs a command; returns its wall time and CPU time (user + system, its
    children's included) in seconds and its peak RSS in bytes."""
    start = time.perf_counter()
    # The warnings korvane prints for this picture (its indices past 15 and
    # past 239) are expected; the outputs are checked against the reference.
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"bench: {' '.join(argv)} failed with status {code}")
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024  # Linux gives kilobytes


class Build:
    """One korvane program, its own output folder and its timings."""

    def __init__(self, label, korvane, folder, picture):
        self.label = label
        self.folder = folder
        self.convert = [os.path.abspath(korvane), "--all", "-o", folder, "-n", NAME, picture]
        self.times, self.cpu, self.peaks = [], [], []

    def time(self):
        elapsed, cpu, peak = run(self.convert)
        self.times.append(elapsed)
        self.cpu.append(cpu)
        self.peaks.append(peak)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("korvane", help="the korvane program to time")
    parser.add_argument("--baseline", help="another korvane program, timed in alternation with the first")
    parser.add_argument("--work", default="build/bench-work", help="folder for the picture and the outputs")
    parser.add_argument("--runs", type=int, default=15, help="runs of each command")
    parser.add_argument("--reference", default=os.path.join(HERE, "reference.sha256"))
    parser.add_argument("--json", help="also write the figures to this file, for side_by_side.py")
    args = parser.parse_args()

    ref = read_reference(args.reference)
    outputs = sorted(name for name in ref if name != PICTURE)
    work = os.path.abspath(args.work)
    picture = os.path.join(work, PICTURE)
    copied = os.path.join(work, "cat")
    builds = [Build("this build", args.korvane, os.path.join(work, "korvane"), picture)]
    if args.baseline:
        builds.append(Build("baseline", args.baseline, os.path.join(work, "baseline"), picture))
    for folder in [work, copied] + [b.folder for b in builds]:
        os.makedirs(folder, exist_ok=True)

    if not os.path.exists(picture) or sha256(picture) != ref[PICTURE]:
        make_picture.write_bmp(picture)
        if sha256(picture) != ref[PICTURE]:
            sys.exit("bench: the benchmark picture differs from the reference; make_picture.py changed")

    # One cat per file, each into its own target, as a script would copy them.
    copy_script = "set -e\n" + "".join(
        f"cat '{os.path.join(builds[0].folder, n)}' > '{os.path.join(copied, n)}'\n" for n in outputs)
    copy = ["sh", "-c", copy_script]

    # A first run of each, untimed, fills the page cache and checks the bytes.
    for build in builds:
        run(build.convert)
        bad = check(build.folder, outputs, ref)
        if bad:
            sys.exit(f"bench: {build.label}'s outputs differ from the reference: {', '.join(bad)}")
    run(copy)

    # Each conversion is followed by a copy; the builds take turns at going
    # first, so that neither always runs after the other.
    load_before = os.getloadavg()
    copy_times, copy_cpu = [], []
    for round_ in range(args.runs):
        for build in builds if round_ % 2 == 0 else builds[::-1]:
            build.time()
            elapsed, cpu, _ = run(copy)
            copy_times.append(elapsed)
            copy_cpu.append(cpu)
    load_after = os.getloadavg()

    # The files of the last timed run must still be the reference's.
    bad = [f"{os.path.basename(b.folder)}/{n}" for b in builds for n in check(b.folder, outputs, ref)]
    bad += [f"cat/{n}" for n in check(copied, outputs, ref)]
    if bad:
        sys.exit(f"bench: outputs differ from the reference: {', '.join(bad)}")

    width = height = make_picture.W
    pixels = width * height
    sizes = {n: os.path.getsize(os.path.join(builds[0].folder, n)) for n in outputs}
    total = sum(sizes.values())
    c = statistics.median(copy_times)
    cc = statistics.median(copy_cpu)
    peak_goal = GOAL_BYTES_PER_PIXEL * pixels + GOAL_EXTRA_BYTES

    print(f"picture      {width} x {height}, 8 bits, {os.path.getsize(picture)} bytes")
    for n in outputs:
        print(f"  {n:<16} {sizes[n]:>12,} bytes")
    print(f"  {'nine files':<16} {total:>12,} bytes ({total / MIB:.1f} MiB)")
    print(f"outputs      identical to {os.path.basename(args.reference)}")
    print(f"runs         {args.runs} of each, alternating; load average {load_before[0]:.2f} before, "
          f"{load_after[0]:.2f} after")
    for build in builds:
        k = statistics.median(build.times)
        print(f"{build.label:<12} median {k * 1000:7.1f} ms  (min {min(build.times) * 1000:.1f}, "
              f"max {max(build.times) * 1000:.1f}); ratio to the copy {k / c:.2f} (goal at most {GOAL_RATIO})")
    print(f"{'cat copy':<12} median {c * 1000:7.1f} ms  (min {min(copy_times) * 1000:.1f}, "
          f"max {max(copy_times) * 1000:.1f})")
    print(f"peak RSS     goal at most {peak_goal / MIB:.0f} MiB: {GOAL_BYTES_PER_PIXEL} bytes a pixel "
          f"+ {GOAL_EXTRA_BYTES // MIB} MiB")

    # CPU time is steadier than wall time when other work shares the machine.
    figures = {}
    for build in builds:
        k = statistics.median(build.times)
        kc = statistics.median(build.cpu)
        figures[build.label] = {
            "korvane --all, 4096 x 4096 (ms)": k * 1000,
            "cat copy of its outputs (ms)": c * 1000,
            f"**ratio to the copy** (goal <= {GOAL_RATIO})": k / c,
            "CPU korvane (ms)": kc * 1000,
            "CPU ratio to the copy": kc / cc,
            "peak RSS (MiB)": max(build.peaks) / MIB,
        }
    print()
    side_by_side.print_table(figures)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)


if __name__ == "__main__":
    main()
