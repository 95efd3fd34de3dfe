#!/usr/bin/env bash
# Sets up, builds with warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset develop -G Ninja > /dev/null
cmake --build --preset develop
QT_QPA_PLATFORM=offscreen ctest --preset develop -j2
