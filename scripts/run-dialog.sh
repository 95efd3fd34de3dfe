#!/usr/bin/env bash
# Sets up, builds the dialog for users and starts it. Needs a screen (or
# QT_QPA_PLATFORM set to a platform that draws elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release -G Ninja > /dev/null
cmake --build --preset release --target korvane-gui
exec ./build/release/ui/qt/korvane-gui
