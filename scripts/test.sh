#!/usr/bin/env bash
# Sets up, builds with warnings as errors, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (the fuzz targets' saved inputs
# among them), then fuzzes each target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Formatting is automatic: a source that differs from clang-format's output fails.
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror

cmake --preset develop -G Ninja > /dev/null
cmake --build --preset develop
QT_QPA_PLATFORM=offscreen ctest --preset develop -j2

# A smoke run of about a minute: every fuzz target for 8 seconds.
bash scripts/fuzz.sh 8
