#!/usr/bin/env python3
"""Prints benchmark figures as one table: each build's column, and this
build's figure over the baseline's where a baseline ran.

    python3 bench/side_by_side.py WHOLE.json BATCH.json

reads the files that whole_program.py and batch.py write with --json (each
maps a build's label to its figures, in order) and prints their rows in one
Markdown table, as docs/performance.md keeps them. Standard library only.
"""
import json
import sys

THIS = "this build"
BASELINE = "baseline"


def cell(row, value):
    return f"{value:.1f}" if row.endswith("(ms)") or row.endswith("(MiB)") else f"{value:.2f}"


def print_table(figures):
    """figures: {build label: {row: value}}, every build with the same rows."""
    labels = [label for label in (THIS, BASELINE) if label in figures]
    compared = len(labels) == 2
    header = ["benchmark"] + labels + ([f"{THIS} / {BASELINE}"] if compared else [])
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in figures[THIS]:
        values = [figures[label][row] for label in labels]
        cells = [row] + [cell(row, v) for v in values]
        if compared:
            cells.append(f"{values[0] / values[1]:.2f}" if values[1] else "")
        print("| " + " | ".join(cells) + " |")


def main(paths):
    figures = {}
    for path in paths:
        with open(path) as f:
            for label, rows in json.load(f).items():
                figures.setdefault(label, {}).update(rows)
    print_table(figures)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: side_by_side.py FIGURES.json...")
    main(sys.argv[1:])
