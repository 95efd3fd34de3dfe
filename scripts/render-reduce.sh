#!/usr/bin/env bash
# Sets up, builds Korvane for users and draws the README's colour reduction
# pair: a true-colour sprite with alpha, drawn by samples/make_sprite.py
# (docs/reduce-source.png), beside what `korvane reduce --colors 16` makes of
# it (docs/reduce-16.png: 15 colours the target shows, and entry 0 on the
# transparent pixels).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -G Ninja > /dev/null
cmake --build --preset release --target korvane
out=out/reduce
rm -rf "$out" && mkdir -p "$out/16"
python3 samples/make_sprite.py "$out/sprite.png"
./build/release/korvane reduce --colors 16 -o "$out/16" "$out/sprite.png"
cp "$out/sprite.png" docs/reduce-source.png
cp "$out/16/sprite.png" docs/reduce-16.png
echo "wrote docs/reduce-source.png and docs/reduce-16.png"
