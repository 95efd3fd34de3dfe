#!/usr/bin/env bash
# Builds Korvane for users together with the benchmarks and runs them: the
# micro-benchmarks (a table of medians), then 'korvane --all' on a 4096 x 4096
# picture against a cat copy of its outputs, then on a folder of 400 pictures
# of 256 x 256 with -j 2 and -j 1 against cp -r of its output folder, and a
# sprite sheet of 4096 frames likewise. RUNS sets how many times each command
# of the second part runs (default 15), BATCH_RUNS those of the others
# (default 7).
#
#   bash bench/run.sh --baseline OTHER/korvane
#
# times another build in the same rounds as this one (the last landed
# commit's, built as docs/performance.md shows), after checking with
# compare_builds.py that both write the same bytes, messages and statuses,
# and ends with one table of both builds' figures and their ratio. This is
# how a change's speed is measured: the machine is shared, and only builds
# run side by side in the same minutes can be compared.
set -euo pipefail
cd "$(dirname "$0")/.."

baseline=
while [ $# -gt 0 ]; do
  case "$1" in
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    -h|--help) sed -n '2,17s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "usage: bash bench/run.sh [--baseline KORVANE]" >&2; exit 2 ;;
  esac
done
if [ -n "$baseline" ] && [ ! -x "$baseline" ]; then
  echo "bench/run.sh: $baseline is not a program" >&2
  exit 2
fi

bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_BENCH=ON \
      -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF > /dev/null
cmake --build build/bench -j2

side=()
if [ -n "$baseline" ]; then
  side=(--baseline "$baseline")
  echo "== the same bytes, messages and exit statuses as $baseline"
  python3 bench/compare_builds.py "$baseline" build/bench/korvane
  echo
fi

echo "== micro-benchmarks"
build/bench/bench/korvane_micro_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out=build/bench/micro.json --benchmark_out_format=json > /dev/null
python3 bench/micro_report.py build/bench/micro.json

echo
echo "== korvane --all against a cat copy of its outputs"
python3 bench/whole_program.py build/bench/korvane "${side[@]}" --work build/bench/work --runs "${RUNS:-15}" \
    --json build/bench/whole_program.json

echo
echo "== korvane --all on 400 pictures, -j 2 and -j 1, against cp -r of the output folder"
python3 bench/batch.py build/bench/korvane "${side[@]}" --work build/bench/work --runs "${BATCH_RUNS:-7}" \
    --json build/bench/batch.json

echo
echo "== a 2048 x 2048 sprite sheet cut into 4096 frames, -j 2 and -j 1, against cp -r of the output folder"
python3 bench/sheet.py build/bench/korvane --runs "${BATCH_RUNS:-7}" --json build/bench/sheet.json

echo
echo "== both benchmarks$([ -n "$baseline" ] && echo ", this build beside $baseline")"
python3 bench/side_by_side.py build/bench/whole_program.json build/bench/batch.json
