#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each
# named target, or all of them, for SECONDS seconds (default 8: the smoke run
# of CI). What a target learns is kept in build/fuzz/corpus/<target>; an input
# that fails is written to build/fuzz/artifacts/<target>/ and fails the run.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-8}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load png_load flat16 flat256 rl16 rl256 text_rl trans_bmp decode roundtrip palette_file reduce
                                    reduce_picture sheet)

cmake --preset fuzz -G Ninja > /dev/null
cmake --build --preset fuzz -j2

status=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  artifacts=build/fuzz/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  saved=(build/fuzz/fuzz/seeds)
  # The decoder's targets take inputs of their own layouts, seeded apart.
  [ -d "build/fuzz/fuzz/decode_seeds/$t" ] && saved=("build/fuzz/fuzz/decode_seeds/$t")
  dirs=(fuzz/regressions/$t fuzz/corpus/$t)
  # The cutting of sheets takes the loaders' pictures as they stand.
  [ "$t" = sheet ] && dirs+=(fuzz/corpus/load fuzz/corpus/png_load)
  for d in "${dirs[@]}"; do
    [ -d "$d" ] && saved+=("$d")
  done
  echo "fuzz: $t for ${seconds}s"
  if ! "build/fuzz/fuzz/korvane_fuzz_$t" "$corpus" "${saved[@]}" \
      -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=3072 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 2> "build/fuzz/$t.log"; then
    echo "fuzz: $t FAILED; see build/fuzz/$t.log and $artifacts/"
    tail -40 "build/fuzz/$t.log"
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)|^Done|cov:' "build/fuzz/$t.log" | tail -5
  fi
done
exit $status
