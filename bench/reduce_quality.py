#!/usr/bin/env python3
"""Colour reduction against pngquant and ImageMagick: quality, speed, memory.

Every picture is reduced to 16 and to 256 colours without dithering by
Korvane (`korvane reduce --colors N`, PNG to PNG), by pngquant (default
speed, --nofs) and by ImageMagick (+dither -colors N). Each result is scored
as the target shows it: every component c becomes level c >> 3 and is shown
as (v << 3) | (v >> 2), so the peers' 8-bit palettes lose what the target
cannot hold, as they would if their pictures were converted. The score is the
PSNR over the source's opaque pixels (alpha 128 or more).

The pictures are real photographs (Debian's plasma-workspace-wallpapers),
scaled to 1024 pixels wide, and real game sprites with alpha (pingus-data,
frozen-bubble-data); PICTURES below names the files. A 1024 x 1024 crop of
one photograph is timed against pngquant, each reading the PNG and writing
its reduced PNG, the two in alternation in the same minutes; the peak
memory of korvane reduce is compared with 16 bytes a pixel plus 32 MiB.
korvane_reduce_bench scores the results (raw RGBA, made by ImageMagick).

Goals: mean PSNR at least each peer's at both counts; no picture more than
0.5 dB under the best peer; the 1024 x 1024 photograph no slower than
pngquant; the memory bound. Exit status 1 when a quality or memory goal is
missed (speed depends on the machine's load and is reported only).

Needs ImageMagick's convert, pngquant and the packages above
(bench/reduce.sh installs them). Standard library only.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

MIB = 1024 * 1024
COUNTS = (16, 256)
GOAL_MARGIN_DB = 0.5
GOAL_BYTES_PER_PIXEL = 16
GOAL_EXTRA_BYTES = 32 * MIB

WALLPAPERS = "/usr/share/wallpapers"
PINGUS = "/usr/share/games/pingus/data/images"
BUBBLE = "/usr/share/games/frozen-bubble/gfx"

# (name, file, kind): kind "photo" is scaled to 1024 pixels wide.
PICTURES = [
    ("by-the-water", WALLPAPERS + "/BytheWater/contents/images/2560x1600.jpg", "photo"),
    ("cold-ripple", WALLPAPERS + "/ColdRipple/contents/images/2560x1600.jpg", "photo"),
    ("evening-glow", WALLPAPERS + "/EveningGlow/contents/images/2560x1600.jpg", "photo"),
    ("fallen-leaf", WALLPAPERS + "/FallenLeaf/contents/images/2560x1600.jpg", "photo"),
    ("kite", WALLPAPERS + "/Kite/contents/images/2560x1600.jpg", "photo"),
    ("path", WALLPAPERS + "/Path/contents/images/2560x1600.jpg", "photo"),
    ("summer-1am", WALLPAPERS + "/summer_1am/contents/images/2560x1600.jpg", "photo"),
    ("creditpingu", PINGUS + "/core/misc/creditpingu.png", "sprite"),
    ("oak", PINGUS + "/groundpieces/ground/foliage/oak1.png", "sprite"),
    ("easter-tree", PINGUS + "/groundpieces/ground/easter/tree1.png", "sprite"),
    ("rock", PINGUS + "/groundpieces/ground/foliage/rock2.png", "sprite"),
    ("hexcrystal", PINGUS + "/groundpieces/ground/crystal/hexcrystal.png", "sprite"),
    ("egg", PINGUS + "/groundpieces/ground/easter/egg1.png", "sprite"),
    ("pingus-logo", PINGUS + "/core/misc/logo.png", "sprite"),
    ("bubble-player", BUBBLE + "/left-rp1.png", "sprite"),
    ("bubble-hurry", BUBBLE + "/hurry_p1.png", "sprite"),
]
SPEED_PHOTO = WALLPAPERS + "/EveningGlow/contents/images/2560x1600.jpg"


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def timed(args):
    """Runs a command; returns (wall seconds, peak resident bytes of the child)."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError(f"{args[0]} failed: {proc.stderr.read().decode(errors='replace')}")
    proc.stderr.close()
    return wall, usage.ru_maxrss * 1024


def size_of(png):
    w, h = run(["identify", "-format", "%w %h", png]).stdout.split()
    return int(w), int(h)


def to_raw(png, raw):
    run(["convert", png, "-depth", "8", "rgba:" + raw])


def prepare(name, path, kind, work):
    """The picture as a 32-bit PNG (for the peers) and raw RGBA (for us and the scores)."""
    png = os.path.join(work, name + ".png")
    args = ["convert", path]
    if kind == "photo":
        args += ["-resize", "1024x"]
    elif kind == "square":
        args += ["-resize", "1820x1024^", "-gravity", "center", "-extent", "1024x1024"]
    run(args + ["-strip", "PNG32:" + png])
    raw = png[:-4] + ".rgba"
    to_raw(png, raw)
    return png, raw, size_of(png)


def score(scorer, w, h, source, result):
    return float(run([scorer, "score", str(w), str(h), source, result]).stdout)


def korvane_reduce(korvane, n, png, folder):
    """korvane reduce --colors N of `png` into `folder`: the reduced PNG's
    path, the wall time and the peak memory."""
    os.makedirs(folder, exist_ok=True)
    wall, peak = timed([korvane, "reduce", "--colors", str(n), "-q", "-o", folder, png])
    return os.path.join(folder, os.path.basename(png)), wall, peak


def reduce_all(korvane, scorer, png, raw, size, n, work):
    """Runs the three quantisers; returns {program: PSNR} and our run's peak memory."""
    w, h = size
    base = os.path.join(work, f"{os.path.basename(png)[:-4]}-{n}")
    ours = base + "-korvane.rgba"
    reduced, _, peak = korvane_reduce(korvane, n, png, base + "-korvane")
    to_raw(reduced, ours)
    timed(["pngquant", "--nofs", "--force", "--output", base + "-pngquant.png", str(n), png])
    to_raw(base + "-pngquant.png", base + "-pngquant.rgba")
    timed(["convert", png, "+dither", "-colors", str(n), "PNG32:" + base + "-magick.png"])
    to_raw(base + "-magick.png", base + "-magick.rgba")
    scores = {
        "korvane": score(scorer, w, h, raw, ours),
        "pngquant": score(scorer, w, h, raw, base + "-pngquant.rgba"),
        "imagemagick": score(scorer, w, h, raw, base + "-magick.rgba"),
    }
    return scores, peak


def speed(korvane, work, runs):
    png, raw, (w, h) = prepare("speed-1024", SPEED_PHOTO, "square", work)
    assert (w, h) == (1024, 1024)
    ours, theirs, peaks = [], [], []
    for _ in range(runs):  # in alternation, so both meet the same load
        _, wall, peak = korvane_reduce(korvane, 256, png, os.path.join(work, "speed-out"))
        ours.append(wall)
        peaks.append(peak)
        wall, _ = timed(["pngquant", "--nofs", "--force", "--output", os.path.join(work, "speed-q.png"), "256", png])
        theirs.append(wall)
    return statistics.median(ours), statistics.median(theirs), max(peaks), w * h


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("korvane", help="the built korvane")
    parser.add_argument("scorer", help="the built korvane_reduce_bench")
    parser.add_argument("--work", default="build/bench/reduce", help="folder for the pictures and results")
    parser.add_argument("--runs", type=int, default=9, help="timed runs of each program on the 1024 x 1024 photo")
    args = parser.parse_args()
    for program in ("convert", "identify", "pngquant"):
        if not shutil.which(program):
            sys.exit(f"{program} is missing: run bench/reduce.sh, which installs it")
    os.makedirs(args.work, exist_ok=True)

    met = True
    rows = {n: [] for n in COUNTS}
    worst_memory = (0, 0, "")
    for name, path, kind in PICTURES:
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: run bench/reduce.sh, which installs its package")
        png, raw, size = prepare(name, path, kind, args.work)
        for n in COUNTS:
            scores, peak = reduce_all(args.korvane, args.scorer, png, raw, size, n, args.work)
            rows[n].append((name, kind, size, scores))
            pixels = size[0] * size[1]
            if peak - GOAL_BYTES_PER_PIXEL * pixels > worst_memory[0] - GOAL_BYTES_PER_PIXEL * worst_memory[1]:
                worst_memory = (peak, pixels, name)

    for n in COUNTS:
        print(f"\n{n} colours, PSNR in dB over opaque pixels, shown at 5 bits a channel")
        print("| picture | kind | size | Korvane | pngquant | ImageMagick | Korvane − best peer |")
        print("|---|---|---|---|---|---|---|")
        for name, kind, (w, h), s in rows[n]:
            best = max(s["pngquant"], s["imagemagick"])
            margin = s["korvane"] - best
            flag = "" if margin >= -GOAL_MARGIN_DB else " **goal missed**"
            met = met and margin >= -GOAL_MARGIN_DB
            print(f"| {name} | {kind} | {w} × {h} | {s['korvane']:.2f} | {s['pngquant']:.2f} | "
                  f"{s['imagemagick']:.2f} | {margin:+.2f}{flag} |")
        means = {p: statistics.mean(r[3][p] for r in rows[n]) for p in ("korvane", "pngquant", "imagemagick")}
        ok = means["korvane"] >= means["pngquant"] and means["korvane"] >= means["imagemagick"]
        met = met and ok
        print(f"| **mean** | | | **{means['korvane']:.2f}** | {means['pngquant']:.2f} | {means['imagemagick']:.2f} | "
              f"{means['korvane'] - max(means['pngquant'], means['imagemagick']):+.2f}{'' if ok else ' **goal missed**'} |")

    peak, pixels, name = worst_memory
    bound = GOAL_BYTES_PER_PIXEL * pixels + GOAL_EXTRA_BYTES
    met = met and peak <= bound
    print(f"\npeak memory nearest its bound: {name}, {peak / MIB:.1f} MiB of {bound / MIB:.1f} MiB allowed")

    ours, theirs, peak, pixels = speed(args.korvane, args.work, args.runs)
    bound = GOAL_BYTES_PER_PIXEL * pixels + GOAL_EXTRA_BYTES
    met = met and peak <= bound
    print(f"1024 x 1024 photograph to 256 colours, median of {args.runs} runs each in alternation: "
          f"korvane reduce {ours * 1000:.0f} ms, pngquant {theirs * 1000:.0f} ms (ratio {ours / theirs:.2f}), "
          f"each PNG to PNG; korvane reduce's peak memory {peak / MIB:.1f} MiB of {bound / MIB:.1f} MiB allowed")
    print("quality and memory goals met" if met else "A GOAL WAS MISSED")
    return 0 if met else 1


if __name__ == "__main__":
    sys.exit(main())
