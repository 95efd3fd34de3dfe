#!/usr/bin/env python3
"""Prints the micro-benchmarks' medians as a table, each codec figure beside
memcpy's on the same input and their ratio.

Reads the JSON that korvane_micro_bench writes with --benchmark_out and
--benchmark_repetitions. Speeds are Google Benchmark's bytes per second,
measured on CPU time. Standard library only.
"""
import json
import sys


def main(path):
    with open(path) as f:
        data = json.load(f)
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") == "median" and "bytes_per_second" in b:
            medians[b.get("run_name", b["name"])] = b["bytes_per_second"]

    ctx = data["context"]
    print(f"{ctx.get('num_cpus')} CPUs at {ctx.get('mhz_per_cpu')} MHz, load average "
          + ", ".join(f"{x:.2f}" for x in ctx.get("load_avg", [])))
    print(f"{'benchmark':<34} {'median':>12} {'memcpy':>12} {'share of memcpy':>16}")
    for name, speed in medians.items():
        if name.startswith("BM_Memcpy/"):
            continue
        line = f"{name:<34} {speed / 1e9:>9.2f} GB/s"
        if name.startswith("BM_RunLengthEncode/"):
            copy = medians.get("BM_Memcpy/" + name.split("/", 1)[1])
            if copy:
                line += f" {copy / 1e9:>7.2f} GB/s {speed / copy:>15.1%}"
        print(line)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/bench/micro.json")
