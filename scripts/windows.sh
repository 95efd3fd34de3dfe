#!/usr/bin/env bash
# Cross-builds korvane.exe and the tests for 64-bit Windows with mingw-w64,
# checks that korvane.exe needs no DLL beyond Windows' own, runs the tests
# under Wine with a Japanese ANSI code page (932), and checks that
# korvane.exe writes the same bytes as the native build for the sample.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh windows
cmake --preset windows -G Ninja > /dev/null
cmake --build --preset windows -j2

# One self-contained program: only DLLs that come with Windows (COM and the
# Windows Imaging Component for PNG input among them).
imports=$(x86_64-w64-mingw32-objdump -p build/windows/korvane.exe | sed -n 's/^\s*DLL Name: //p')
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll | ws2_32.dll | ole32.dll | windowscodecs.dll) ;;
    *) echo "windows: korvane.exe needs $dll, which Windows does not have" >&2; exit 1 ;;
  esac
done
echo "windows: korvane.exe imports only $(echo $imports)"

# Wine: quiet, a prefix of the build's own, no offer of .NET or HTML engines,
# no display needed for console programs. A persistent server keeps each
# program's start short; the services that Wine starts once are started here,
# away from ctest's output pipes, which they would otherwise hold open.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
[ -f "$WINEPREFIX/system.reg" ] || echo "windows: creating the Wine prefix (takes a few seconds)"
mkdir -p "$WINEPREFIX" # the server wants the folder to exist
"$wineserver" -p < /dev/null > /dev/null 2>&1
trap '"$wineserver" -k > /dev/null 2>&1 || true' EXIT
"$wine" wineboot -i < /dev/null > /dev/null 2>&1
acp=$("$wine" cmd /c 'reg query HKLM\System\CurrentControlSet\Control\Nls\CodePage /v ACP' < /dev/null 2>/dev/null |
  tr -d '\r' | awk '$1 == "ACP" { print $3 }' || true)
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
