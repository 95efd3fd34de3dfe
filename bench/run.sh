#!/usr/bin/env bash
# Builds Korvane for users together with the benchmarks and runs them: the
# micro-benchmarks (a table of medians), then 'korvane --all' on a 4096 x 4096
# picture against a cat copy of its outputs, then on a folder of 400 pictures
# of 256 x 256 with -j 2 and -j 1 against cp -r of its output folder. RUNS
# sets how many times each command of the second part runs (default 15),
# BATCH_RUNS those of the third (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_BENCH=ON \
      -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF > /dev/null
cmake --build build/bench -j2

echo "== micro-benchmarks"
build/bench/bench/korvane_micro_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out=build/bench/micro.json --benchmark_out_format=json > /dev/null
python3 bench/micro_report.py build/bench/micro.json

echo
echo "== korvane --all against a cat copy of its outputs"
python3 bench/whole_program.py build/bench/korvane --work build/bench/work --runs "${RUNS:-15}"

echo
echo "== korvane --all on 400 pictures, -j 2 and -j 1, against cp -r of the output folder"
python3 bench/batch.py build/bench/korvane --work build/bench/work --runs "${BATCH_RUNS:-7}"
