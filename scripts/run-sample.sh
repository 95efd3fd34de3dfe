#!/usr/bin/env bash
# Sets up, builds Korvane for users, converts the bundled sample with every
# kind into out/sample/ and lists what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -G Ninja > /dev/null
cmake --build --preset release --target korvane
mkdir -p out/sample
./build/release/korvane --all -o out/sample -n SAMPLE samples/sample.bmp
ls -l out/sample
