#!/usr/bin/env bash
# CI: makes both packages (scripts/package.sh), then
# - installs the Debian package on this machine with apt-get, checks the
#   installed programs (version, the sample converted, the manual pages, the
#   CMake package used by a project, the dialog starting from the installed
#   files, headless and on a virtual screen), removes it again and checks that
#   none of its files is left;
# - checks the zip's contents and runs its programs under Wine: korvane.exe
#   --version, and korvane-gui.exe until its dialog shows;
# - checks that the web page's zip holds the page's folder.
# Meant for a CI machine: a korvane package installed before is replaced and
# purged.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/package.sh

fail() {
  echo "check-package: $*" >&2
  exit 1
}
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_get() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@"
}

shopt -s nullglob
debs=(dist/korvane_*_amd64.deb)
zips=(dist/korvane-*-windows-x64.zip)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb in dist/, found ${#debs[@]}"
[ ${#zips[@]} -eq 1 ] || fail "expected one zip in dist/, found ${#zips[@]}"
deb=${debs[0]} zip=${zips[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$deb" = "dist/korvane_${version}_amd64.deb" ] || fail "$deb is not named after its version $version"
[ "$zip" = "dist/korvane-$version-windows-x64.zip" ] || fail "$zip does not carry the version $version"

work=build/check-package
rm -rf "$work" && mkdir -p "$work"

# ---- The Debian package -----------------------------------------------------

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins libstdc++6 libspng0; do
  grep -q "\b$needed\b" <<< "$depends" || fail "the package does not depend on $needed: $depends"
done

installed=no
cleanup() {
  if [ $installed = yes ]; then
    echo "check-package: removing the package after a failure"
    apt_get purge korvane > /dev/null || true
  fi
}
trap cleanup EXIT

echo "check-package: installing $deb"
apt_get install "./$deb" > "$work/apt-install.log" || {
  cat "$work/apt-install.log"
  fail "apt-get could not install $deb"
}
installed=yes
dpkg-query -W -f='${Status} ${Version}\n' korvane | grep -qx "install ok installed $version" ||
  fail "dpkg does not list korvane $version as installed"
dpkg -L korvane | sort > "$work/files"

[ "$(command -v korvane)" = /usr/bin/korvane ] || fail "korvane is not /usr/bin/korvane"
[ "$(korvane --version)" = "korvane $version" ] || fail "korvane --version said '$(korvane --version)'"

# The sample through the installed korvane, against a build from the sources.
reference=build/develop/korvane
[ -x $reference ] || reference=build/package/korvane
mkdir -p "$work/installed" "$work/reference"
korvane --all -o "$work/installed" -n SAMPLE samples/sample.bmp > /dev/null 2>&1 ||
  fail "the installed korvane could not convert samples/sample.bmp"
$reference --all -o "$work/reference" -n SAMPLE samples/sample.bmp > /dev/null 2>&1
[ "$(ls "$work/installed" | wc -l)" -eq 9 ] || fail "the installed korvane wrote $(ls "$work/installed")"
for f in "$work"/reference/*; do
  cmp "$f" "$work/installed/$(basename "$f")" || fail "the installed korvane wrote another $(basename "$f")"
done
echo "check-package: the installed korvane $version converted the sample into the same 9 files as $reference"

for program in korvane korvane-gui; do
  page=$(man -w $program) || fail "man -w $program finds no page"
  [ "$page" = /usr/share/man/man1/$program.1.gz ] || fail "man -w $program found $page"
  grep -qx "/usr/share/man/ja/man1/$program.1.gz" "$work/files" ||
    fail "the package does not hold the Japanese manual page $program(1)"
done

# The CMake package where CMake looks by default: a project finds this version
# and converts the sample at build time with the installed korvane, into the
# same files.
for file in KorvaneConfig.cmake KorvaneConfigVersion.cmake KorvaneTargets.cmake KorvanePictures.cmake; do
  grep -qx "/usr/lib/cmake/Korvane/$file" "$work/files" || fail "the package does not hold /usr/lib/cmake/Korvane/$file"
done
mkdir -p "$work/cmake"
cat > "$work/cmake/CMakeLists.txt" << EOF
cmake_minimum_required(VERSION 3.20)
project(uses_korvane NONE)
find_package(Korvane $version EXACT CONFIG REQUIRED)
korvane_add_pictures(gfx ALL KINDS --all OUTPUT_DIR out PICTURES "$PWD/samples/sample.bmp")
EOF
cmake -S "$work/cmake" -B "$work/cmake/build" -G Ninja > "$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake/build" >> "$work/cmake.log" 2>&1 || {
  cat "$work/cmake.log"
  fail "a CMake project could not use the installed package"
}
grep -q "/usr/bin/korvane " "$work/cmake/build/build.ninja" || fail "Korvane::korvane is not /usr/bin/korvane"
for f in "$work"/reference/*; do
  cmp "$f" "$work/cmake/build/out/$(basename "$f" | sed 's/^SAMPLE/sample/')" ||
    fail "the CMake package's build wrote another $(basename "$f")"
done
echo "check-package: find_package(Korvane $version) and korvane_add_pictures() convert the sample into the same files"

# The dialog from the installed files: the installed program with the
# installed Qt plugins. Offscreen it must still be running after 5 seconds
# (the dialog waits for the user); on a virtual X screen its window must
# appear with its caption.
set +e
QT_DEBUG_PLUGINS=1 QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/korvane-gui > "$work/gui-offscreen.log" 2>&1
status=$?
set -e
if [ $status -ne 124 ] ||
  ! grep -q '"/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqoffscreen.so" loaded library' "$work/gui-offscreen.log"; then
  tail -20 "$work/gui-offscreen.log"
  fail "korvane-gui did not keep running offscreen (exit status $status)"
fi
# The caption of the dialog in Japanese, whatever this machine's locale.
caption=256色BMPを変換
xvfb-run -a bash -c '
  KORVANE_LANG=ja /usr/bin/korvane-gui & pid=$!
  for _ in $(seq 20); do
    sleep 0.5
    if xwininfo -root -tree | grep -qF "\"$1\""; then kill $pid; exit 0; fi
  done
  kill $pid
  exit 1' bash "$caption" > "$work/gui-x11.log" 2>&1 || {
  cat "$work/gui-x11.log"
  fail "korvane-gui showed no window \"$caption\" on a virtual X screen"
}
echo "check-package: the installed korvane-gui runs offscreen and shows its dialog on X"

echo "check-package: removing the package"
apt_get purge korvane > /dev/null
installed=no
! dpkg-query -W -f='${Status}' korvane 2> /dev/null | grep -q installed || fail "korvane is still installed"
left=()
while read -r path; do
  [ -e "$path" ] && [ ! -d "$path" ] && left+=("$path")
done < "$work/files"
[ -d /usr/share/doc/korvane ] && left+=(/usr/share/doc/korvane)
[ -d /usr/lib/cmake/Korvane ] && left+=(/usr/lib/cmake/Korvane)
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
echo "check-package: removed; none of its $(wc -l < "$work/files") paths is left"

# ---- The Windows zip --------------------------------------------------------

top=korvane-$version-windows-x64
expected=("$top/LICENSE.txt" "$top/README.txt" "$top/korvane-gui.exe" "$top/korvane.exe")
python3 -m zipfile -e "$zip" "$work/zip"
listed=$(cd "$work/zip" && find . -type f | sed 's|^\./||' | sort)
[ "$listed" = "$(printf '%s\n' "${expected[@]}" | sort)" ] || fail "the zip holds: $listed"
for pair in README.md:README.txt LICENSE:LICENSE.txt; do
  source=${pair%%:*} text=$work/zip/$top/${pair#*:}
  cmp <(sed 's/$/\r/' "$source") "$text" || fail "${pair#*:} is not $source with Windows line ends"
done
grep -q "MIT License" "$work/zip/$top/LICENSE.txt" || fail "the zip's LICENSE.txt is not the MIT licence"

# Its programs under Wine, in a new prefix (nothing else installed), on a
# virtual X screen: korvane.exe --version, and korvane-gui.exe's dialog.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX="$PWD/$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k > /dev/null 2>&1 || true; cleanup' EXIT
xvfb-run -a bash -c '
  wine=$1 dir=$2 version=$3 caption=$4
  "$wine" wineboot -i < /dev/null > /dev/null 2>&1
  said=$("$wine" "$dir/korvane.exe" --version < /dev/null | tr -d "\r")
  [ "$said" = "korvane $version" ] || { echo "korvane.exe --version said \"$said\""; exit 1; }
  KORVANE_LANG=ja "$wine" "$dir/korvane-gui.exe" < /dev/null & pid=$!
  for _ in $(seq 60); do
    sleep 0.5
    if xwininfo -root -tree | grep -qF "\"$caption\""; then kill $pid; exit 0; fi
  done
  kill $pid
  echo "korvane-gui.exe showed no window \"$caption\""
  exit 1' bash "$wine" "$work/zip/$top" "$version" "$caption" > "$work/wine.log" 2>&1 || {
  tail -20 "$work/wine.log"
  fail "the zip's programs did not run under Wine"
}
echo "check-package: $zip holds $(basename -a "${expected[@]}" | tr '\n' ' ')and runs under Wine"

# ---- The web page's zip -----------------------------------------------------

web=dist/korvane-$version-web.zip
[ -f "$web" ] || fail "$web was not made"
python3 -m zipfile -e "$web" "$work/web"
listed=$(cd "$work/web" && find . -type f | sort)
[ "$listed" = "$(cd dist/web && find . -type f | sed "s|^\./|./korvane-$version-web/|" | sort)" ] ||
  fail "$web does not hold dist/web in korvane-$version-web/: $listed"
diff -r dist/web "$work/web/korvane-$version-web" > /dev/null || fail "$web differs from dist/web"
echo "check-package: $web holds the page's $(echo "$listed" | wc -l) files"
