#!/usr/bin/env bash
# Sets up, builds Korvane for users and packages it, with CPack:
#   dist/korvane_<version>_amd64.deb           the programs, manual pages (English
#                                              and Japanese), desktop entry, icons
#                                              and bash completion
#   dist/korvane-<version>-windows-x64.zip     korvane.exe, korvane-gui.exe,
#                                              README.txt and LICENSE.txt
#   dist/korvane-<version>-web.zip             the web page (dist/web), for any
#                                              static host
# The version is the project's (CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows

mkdir -p dist
rm -f dist/korvane_*_amd64.deb dist/korvane-*-windows-x64.zip dist/korvane-*-web.zip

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

# The page's folder as it is served, in a folder named as the zip, as CPack
# makes the Windows zip.
bash scripts/web.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
stage=build/web-package
rm -rf "$stage" && mkdir -p "$stage"
cp -r dist/web "$stage/korvane-$version-web"
(cd "$stage" && cmake -E tar cf "../../dist/korvane-$version-web.zip" --format=zip "korvane-$version-web")
ls -l dist
