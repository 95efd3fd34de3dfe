#!/usr/bin/env bash
# Sets up, builds Korvane for users and draws the README's decode pictures:
# the bundled sample (docs/decode-source.png, the BMP saved as a PNG by Pillow)
# beside what `korvane decode` makes of its "_16.RL" file (docs/decode-rl16.png).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -G Ninja > /dev/null
cmake --build --preset release --target korvane
out=out/decode
rm -rf "$out" && mkdir -p "$out"
./build/release/korvane --rl16 -o "$out" -n SAMPLE samples/sample.bmp
./build/release/korvane decode --width 512 -o "$out" "$out/SAMPLE_16.RL"
cp "$out/SAMPLE_16.RL.png" docs/decode-rl16.png
# Debian's python3 carries Pillow (python3-pil); another Python earlier in PATH may not.
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], optimize=True)' \
  samples/sample.bmp docs/decode-source.png
echo "wrote docs/decode-source.png and docs/decode-rl16.png"
