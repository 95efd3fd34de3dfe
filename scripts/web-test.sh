#!/usr/bin/env bash
# The web page's tests in a real browser (CI runs them): builds the page
# (scripts/web.sh) and the native command line, then drives the page in
# Debian's Chromium with Selenium (tests/web/web_test.py), in Japanese and in
# English, comparing every zip with the command line's files. Arguments go to
# the test:
#   --screenshot docs/web.png   also draws the page with the sample converted
#   --benchmark                 times the 4096 x 4096 picture instead
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh
source scripts/apt.sh
install_missing --no-install-recommends -- \
  chromium chromium-driver python3-selenium python3-pil fonts-ipafont-gothic

cmake --preset release -G Ninja > /dev/null
nice -n 10 cmake --build --preset release --target korvane -j2

# Debian's Python, which has Debian's Selenium and Pillow, whatever python3
# comes first on PATH.
/usr/bin/python3 tests/web/web_test.py --page dist/web --korvane build/release/korvane "$@"
