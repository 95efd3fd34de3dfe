#!/usr/bin/env bash
# Sets up, builds Korvane for users and renders the dialog, with the bundled
# sample picked through its browse button, every kind ticked and the preview
# showing what 16色RL writes (表示's third item), to docs/dialog.png. Needs no
# screen: Qt draws offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -G Ninja > /dev/null
cmake --build --preset release --target korvane-dialog-shot
# The picture shows the dialog in Japanese, whatever the locale.
KORVANE_LANG=ja QT_QPA_PLATFORM=offscreen ./build/release/ui/qt/korvane-dialog-shot docs/dialog.png samples/sample.bmp out/sample SAMPLE 3
echo "wrote docs/dialog.png"
