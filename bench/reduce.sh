#!/usr/bin/env bash
# Colour reduction against pngquant and ImageMagick (bench/reduce_quality.py):
# installs the two programs and the Debian packages whose photographs and
# sprites it reduces, builds korvane and the scorer korvane_reduce_bench for
# users (Release) and runs the comparison, korvane reduce reading and writing
# PNG as pngquant does. RUNS sets the timed runs of each program (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(pngquant imagemagick plasma-workspace-wallpapers pingus-data frozen-bubble-data)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_BENCH=ON \
      -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF > /dev/null
cmake --build build/bench --target korvane korvane_reduce_bench -j2

python3 bench/reduce_quality.py build/bench/korvane build/bench/bench/korvane_reduce_bench --work build/bench/reduce \
  --runs "${RUNS:-9}"
