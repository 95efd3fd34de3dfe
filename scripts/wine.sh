# Sourced by scripts/windows.sh and scripts/render-dialog.sh: runs Wine in a
# prefix of the build's own, on a virtual screen, set up as the programs and
# their tests expect. Everything it starts is stopped when the script exits.
#
#   source scripts/wine.sh
#   start_wine PREFIX    # then "$wine" PROGRAM ...

# Wine: quiet, no offer of .NET or HTML engines, and the Japanese locale, under
# which Wine's ANSI code page is 932 as on a Japanese Windows.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

korvane_xvfb_pid=
stop_wine() {
  "$wineserver" -k > /dev/null 2>&1 || true
  [ -z "$korvane_xvfb_pid" ] || kill "$korvane_xvfb_pid" 2> /dev/null || true
}

# start_wine PREFIX: a virtual screen (Xvfb) for the dialogs, whatever screen
# this session has, so no window appears on it; then the prefix, created on
# first use, with a persistent server, so each program starts quickly (the
# services that Wine starts once are started here, away from ctest's output
# pipes, which they would otherwise hold open).
start_wine() {
  export WINEPREFIX="$1"
  "$wineserver" -k > /dev/null 2>&1 || true # one left from an earlier run would use its old screen
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$display_file" > /dev/null 2>&1 &
  korvane_xvfb_pid=$!
  trap stop_wine EXIT
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "wine: the virtual screen (Xvfb) did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$display_file")"
  rm -f "$display_file"

  [ -f "$WINEPREFIX/system.reg" ] || echo "wine: creating the Wine prefix $WINEPREFIX (takes a few seconds)"
  mkdir -p "$WINEPREFIX" # the server wants the folder to exist
  "$wineserver" -p < /dev/null > /dev/null 2>&1
  "$wine" wineboot -i < /dev/null > /dev/null 2>&1
  # The dialogs' face, "MS UI Gothic", is Windows' own; IPA P Gothic
  # (fonts-ipafont-gothic), proportional like it, stands in for it, so the
  # Japanese texts show whatever fallback the system would pick otherwise.
  wine_reg 'HKCU\Software\Wine\Fonts\Replacements' "MS UI Gothic" REG_SZ IPAPGothic
  # Windows that no window manager looks after: without one, Wine would wait
  # two seconds for it at every window that closes.
  wine_reg 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N
}

# wine_reg KEY NAME TYPE DATA
wine_reg() {
  "$wine" reg add "$1" /v "$2" /t "$3" /d "$4" /f < /dev/null > /dev/null 2>&1
}

# Wine's ANSI code page, as programs see it.
wine_acp() {
  "$wine" cmd /c 'reg query HKLM\System\CurrentControlSet\Control\Nls\CodePage /v ACP' < /dev/null 2> /dev/null |
    tr -d '\r' | awk '$1 == "ACP" { print $3 }' || true
}
