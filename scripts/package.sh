#!/usr/bin/env bash
# Sets up, builds Korvane for users and packages it, with CPack:
#   dist/korvane_<version>_amd64.deb           the programs, manual pages, desktop
#                                              entry, icons and bash completion
#   dist/korvane-<version>-windows-x64.zip     korvane.exe, korvane-gui.exe,
#                                              README.txt and LICENSE.txt
# The version is the project's (CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows

mkdir -p dist
rm -f dist/korvane_*_amd64.deb dist/korvane-*-windows-x64.zip

# package PRESET PATTERN: builds the preset and moves CPack's package to dist/.
package() {
  local preset=$1 pattern=$2
  cmake --preset "$preset" -G Ninja > /dev/null
  cmake --build --preset "$preset" -j2
  rm -rf "build/$preset/cpack"
  (cd "build/$preset" && cpack -B cpack > cpack.log) || {
    cat "build/$preset/cpack.log"
    exit 1
  }
  mv "build/$preset"/cpack/$pattern dist/
}
package package 'korvane_*_amd64.deb'
package windows-package 'korvane-*-windows-x64.zip'
ls -l dist
