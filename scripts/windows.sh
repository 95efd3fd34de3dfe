#!/usr/bin/env bash
# Cross-builds korvane.exe, korvane-gui.exe and the tests for 64-bit Windows
# with mingw-w64, checks that neither program needs a DLL beyond Windows' own,
# runs the tests under Wine with a Japanese ANSI code page (932; those of
# names in any script also under a Western one, 1252) on a virtual screen,
# and checks that korvane.exe writes the same bytes as the native build for
# the sample.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows
cmake --preset windows -G Ninja > /dev/null
cmake --build --preset windows -j2

# Each program self-contained: only DLLs that come with Windows. Both read PNG
# pictures through COM and the Windows Imaging Component; the dialog adds the
# drawing, common control and shell libraries.
check_imports() {
  local exe=$1 allowed=$2 imports
  imports=$(x86_64-w64-mingw32-objdump -p "build/windows/$exe" | sed -n 's/^\s*DLL Name: //p')
  for dll in $imports; do
    case " $allowed " in
      *" ${dll,,} "*) ;;
      *) echo "windows: $exe needs $dll, which Windows does not have" >&2; exit 1 ;;
    esac
  done
  echo "windows: $exe imports only $(echo $imports)"
}
system="kernel32.dll msvcrt.dll user32.dll advapi32.dll shell32.dll ws2_32.dll ole32.dll windowscodecs.dll"
check_imports korvane.exe "$system"
check_imports korvane-gui.exe "$system gdi32.dll comctl32.dll uxtheme.dll comdlg32.dll"

# Wine in the build's own prefix, on a virtual screen for the dialog's tests.
source scripts/wine.sh
start_wine "$PWD/build/windows/wineprefix"
acp=$(wine_acp)
echo "windows: Wine's ANSI code page is ${acp:-unknown}"

ctest --preset windows

# The sample through the native and the Windows command line: byte for byte.
if [ ! -x build/develop/korvane ]; then
  cmake --preset develop -G Ninja > /dev/null
  cmake --build --preset develop -j2 --target korvane
fi
golden=build/windows/golden
rm -rf "$golden" && mkdir -p "$golden/native" "$golden/windows"
./build/develop/korvane --all -o "$golden/native" -n SAMPLE samples/sample.bmp 2> /dev/null
"$wine" build/windows/korvane.exe --all -o "$golden/windows" -n SAMPLE samples/sample.bmp < /dev/null 2> /dev/null
same=0
for f in "$golden"/native/*; do
  cmp "$f" "$golden/windows/$(basename "$f")"
  same=$((same + 1))
done
[ "$(ls "$golden/windows" | wc -l)" -eq "$same" ] || { echo "windows: korvane.exe wrote other files" >&2; exit 1; }
echo "windows: korvane.exe and the native build wrote the same $same files for samples/sample.bmp"
