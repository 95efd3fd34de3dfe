#!/usr/bin/env bash
# Sets up, cross-builds the Windows dialog and draws it under Wine, with the
# bundled sample picked through its browse button, every kind ticked and the
# preview showing what 16色RL writes (表示's third item), to
# docs/dialog-windows.png. Needs no screen: Wine draws on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows
cmake --preset windows -G Ninja > /dev/null
cmake --build --preset windows -j2 --target korvane-dialog-shot

source scripts/wine.sh
start_wine "$PWD/build/windows/wineprefix"
shot=build/windows/dialog-windows.bmp
KORVANE_LANG=ja "$wine" build/windows/ui/win32/korvane-dialog-shot.exe "$shot" 'samples\sample.bmp' 'out\sample' SAMPLE 3 < /dev/null
# Debian's Python carries Pillow (python3-pil); another one earlier in PATH may not.
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2], optimize=True)' \
  "$shot" docs/dialog-windows.png
echo "wrote docs/dialog-windows.png"
