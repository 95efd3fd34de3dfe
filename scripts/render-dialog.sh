#!/usr/bin/env bash
# Sets up, builds Korvane for users and renders the dialog, with the bundled
# sample picked through its browse button and every kind ticked, to
# docs/dialog.png. Needs no screen: Qt draws offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -G Ninja > /dev/null
cmake --build --preset release --target korvane-dialog-shot
QT_QPA_PLATFORM=offscreen ./build/release/ui/qt/korvane-dialog-shot docs/dialog.png samples/sample.bmp out/sample SAMPLE
echo "wrote docs/dialog.png"
