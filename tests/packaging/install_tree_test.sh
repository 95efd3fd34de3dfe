#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks
# what a user's system would get: the programs, manual pages in English and
# Japanese that carry every option of --help, a valid desktop entry and
# AppStream metadata naming this version (with their Japanese texts), the
# icon the entry names, bash completion offering the options under any
# language, and the CMake package's files (tests/cmake_package uses them).
#
#   install_tree_test.sh CMAKE BUILD_DIR HAVE_GUI
set -euo pipefail
cmake=$1 build=$2 gui=$3

fail() {
  echo "install_tree: $*" >&2
  exit 1
}
need() {
  command -v "$1" > /dev/null || fail "$1 is missing (bash scripts/setup.sh installs it)"
}
need help2man
need desktop-file-validate
need appstreamcli
need man
completion_lib=/usr/share/bash-completion/bash_completion
[ -f $completion_lib ] || fail "bash-completion is missing (bash scripts/setup.sh installs it)"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
share=$prefix/share

version=$("$prefix/bin/korvane" --version)
[[ $version =~ ^korvane\ [0-9]+(\.[0-9]+)+$ ]] || fail "korvane --version said '$version'"
number=${version#korvane }

programs=(korvane)
[ "$gui" = 1 ] && programs+=(korvane-gui)

# Every long option that --help lists, as the completion reads them.
help_options() {
  "$@" --help | grep -oE '^ +(-[a-z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+' | sort -u
}

for program in "${programs[@]}"; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program was not installed"
  page=$share/man/man1/$program.1.gz
  [ -f "$page" ] || fail "the manual page $program(1) was not installed"
  text=$(MANWIDTH=200 man -l "$page" 2> /dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO" COPYRIGHT; do
    grep -qx "$section" <<< "$text" || fail "$program(1) has no $section section"
  done
  grep -q "^       $program - " <<< "$text" || fail "$program(1) names no purpose"
  grep -qF "$program $number" <<< "$text" || fail "$program(1) does not give the version $number"
  for option in $(help_options "$prefix/bin/$program"); do
    grep -qF -- "$option" <<< "$text" || fail "$program(1) lacks $option, which --help lists"
  done
done
korvane_page=$(MANWIDTH=200 man -l "$share/man/man1/korvane.1.gz" 2> /dev/null)
for section in EXAMPLES; do
  grep -qx "$section" <<< "$korvane_page" || fail "korvane(1) has no $section section"
done
grep -q "Exit status:" <<< "$korvane_page" || fail "korvane(1) says nothing of the exit status"

# The Japanese pages, from the Japanese --help, under help2man's Japanese
# section names; shown in a UTF-8 locale, as a Japanese user's is.
japanese_help_options() {
  KORVANE_LANG=ja "$@" --help | grep -oE '^ +(-[a-z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+' | sort -u
}
for program in "${programs[@]}"; do
  page=$share/man/ja/man1/$program.1.gz
  [ -f "$page" ] || fail "the Japanese manual page $program(1) was not installed in share/man/ja/man1"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2> /dev/null)
  for section in 名前 書式 説明 関連項目 著作権; do
    grep -qx "$section" <<< "$text" || fail "the Japanese $program(1) has no $section section"
  done
  grep -q "^       $program - .*旧機種" <<< "$text" || fail "the Japanese $program(1) names no purpose in Japanese"
  grep -qF "$program $number" <<< "$text" || fail "the Japanese $program(1) does not give the version $number"
  for option in $(japanese_help_options "$prefix/bin/$program"); do
    grep -qF -- "$option" <<< "$text" || fail "the Japanese $program(1) lacks $option, which --help lists"
  done
  # The English page is English whatever the language of the build.
  if LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man1/$program.1.gz" 2> /dev/null |
    LC_ALL=C.UTF-8 grep -qP '[\x{3040}-\x{30FF}]'; then
    fail "$program(1) has Japanese in it"
  fi
done
korvane_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/ja/man1/korvane.1.gz" 2> /dev/null)
grep -qx "例" <<< "$korvane_page" || fail "the Japanese korvane(1) has no examples section"
grep -q "終了ステータス:" <<< "$korvane_page" || fail "the Japanese korvane(1) says nothing of the exit status"

# bash completion: the options from --help, folders after -o, BMPs and PNGs otherwise.
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.bmp" "$work/B.BMP" "$work/c.png" "$work/d.txt" "$work/e.GRP" "$work/e_16.RL" "$work/e.PAL"
complete_line() {
  (
    cd "$work"
    PATH=$prefix/bin:$PATH
    # shellcheck disable=SC1090
    source $completion_lib
    source "$share/bash-completion/completions/korvane"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _korvane korvane "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
  )
}
offered=$(complete_line korvane --)
for option in $(help_options "$prefix/bin/korvane"); do
  grep -qx -- "$option" <<< "$offered" || fail "completion does not offer $option"
done
# A user whose language is Japanese is offered the same options and words.
complete_line_in_japanese() {
  (
    export KORVANE_LANG=ja LANGUAGE=ja LANG=ja_JP.UTF-8
    complete_line "$@"
  )
}
for line in "korvane --" "korvane --fl" "korvane check --" "korvane decode --" "korvane reduce --" \
  "korvane palette --" "korvane --dither ''"; do
  eval "words=($line)"
  [ "$(complete_line_in_japanese "${words[@]}")" = "$(complete_line "${words[@]}")" ] ||
    fail "completion of '$line' in Japanese: $(complete_line_in_japanese "${words[@]}" | tr '\n' ' ')"
done
[ "$(complete_line korvane --fl | tr '\n' ' ')" = "--flat16 --flat256 " ] || fail "completion of --fl: $(complete_line korvane --fl)"
[ "$(complete_line korvane -o '' | tr '\n' ' ')" = "sub " ] || fail "completion after -o: $(complete_line korvane -o '')"
[ "$(complete_line korvane --all '' | tr '\n' ' ')" = "B.BMP a.bmp c.png sub " ] ||
  fail "completion of a picture: $(complete_line korvane --all '')"
[ "$(complete_line korvane de | tr '\n' ' ')" = "decode " ] || fail "completion of de: $(complete_line korvane de)"
[ "$(complete_line korvane re | tr '\n' ' ')" = "reduce " ] || fail "completion of re: $(complete_line korvane re)"
# Colour reduction: the dither's words, palette files and pictures after --palette.
[ "$(complete_line korvane --dither '' | tr '\n' ' ')" = "diffusion none ordered " ] ||
  fail "completion after --dither: $(complete_line korvane --dither '')"
[ "$(complete_line korvane --palette '' | tr '\n' ' ')" = "B.BMP a.bmp c.png d.txt e.PAL sub " ] ||
  fail "completion after --palette: $(complete_line korvane --palette '')"
[ "$(complete_line korvane --keep-palette '' | tr '\n' ' ')" = "B.BMP a.bmp c.png d.txt e.PAL sub " ] ||
  fail "completion after --keep-palette: $(complete_line korvane --keep-palette '')"
[ "$(complete_line korvane --sort '' | tr '\n' ' ')" = "luminance none use " ] ||
  fail "completion after --sort: $(complete_line korvane --sort '')"
# korvane palette: its own options, the formats' words, pictures as INPUTs.
[ "$(complete_line korvane pa | tr '\n' ' ')" = "palette " ] || fail "completion of pa: $(complete_line korvane pa)"
offered=$(complete_line korvane palette --)
for option in $(help_options "$prefix/bin/korvane" palette); do
  grep -qx -- "$option" <<< "$offered" || fail "completion of palette does not offer $option"
done
[ "$(complete_line korvane palette --format '' | tr '\n' ' ')" = "act gpl hex jasc txt " ] ||
  fail "completion after --format: $(complete_line korvane palette --format '')"
[ "$(complete_line korvane palette '' | tr '\n' ' ')" = "B.BMP a.bmp c.png sub " ] ||
  fail "completion of a picture for its palette: $(complete_line korvane palette '')"
# korvane reduce: its own options, pictures as INPUTs.
offered=$(complete_line korvane reduce --)
for option in $(help_options "$prefix/bin/korvane" reduce); do
  grep -qx -- "$option" <<< "$offered" || fail "completion of reduce does not offer $option"
done
[ "$(complete_line korvane reduce --b | tr '\n' ' ')" = "--bmp " ] ||
  fail "completion of reduce --b: $(complete_line korvane reduce --b)"
[ "$(complete_line korvane reduce '' | tr '\n' ' ')" = "B.BMP a.bmp c.png sub " ] ||
  fail "completion of a picture to reduce: $(complete_line korvane reduce '')"
[ "$(complete_line korvane --depfile '' | tr '\n' ' ')" = "B.BMP a.bmp c.png d.txt e.GRP e.PAL e_16.RL sub " ] ||
  fail "completion after --depfile: $(complete_line korvane --depfile '')"
# korvane decode: its own options, the files it reads, palettes after --palette.
[ "$(complete_line korvane decode --w | tr '\n' ' ')" = "--width " ] ||
  fail "completion of decode --w: $(complete_line korvane decode --w)"
[ "$(complete_line korvane decode --width 8 '' | tr '\n' ' ')" = "e.GRP e_16.RL sub " ] ||
  fail "completion of a written file: $(complete_line korvane decode --width 8 '')"
[ "$(complete_line korvane decode --palette '' | tr '\n' ' ')" = "e.PAL sub " ] ||
  fail "completion after --palette: $(complete_line korvane decode --palette '')"
# korvane check: its own options (the kinds among them), then pictures.
[ "$(complete_line korvane ch | tr '\n' ' ')" = "check " ] || fail "completion of ch: $(complete_line korvane ch)"
[ "$(complete_line korvane check --fl | tr '\n' ' ')" = "--flat16 --flat256 " ] ||
  fail "completion of check --fl: $(complete_line korvane check --fl)"
[ "$(complete_line korvane check --rl16 '' | tr '\n' ' ')" = "B.BMP a.bmp c.png sub " ] ||
  fail "completion of a picture to check: $(complete_line korvane check --rl16 '')"

if [ "$gui" = 1 ]; then
  [ "$("$prefix/bin/korvane-gui" --version)" = "korvane-gui $number" ] || fail "korvane-gui --version"
  desktop=$(echo "$share"/applications/*.desktop)
  [ -f "$desktop" ] || fail "no desktop entry was installed"
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
  id=$(basename "$desktop" .desktop)
  grep -qx "Exec=korvane-gui" "$desktop" || fail "the desktop entry does not start korvane-gui"
  for key in 'Name\[ja\]' 'GenericName\[ja\]' 'Comment\[ja\]'; do
    grep -q "^$key=.*[^[:space:]]" "$desktop" || fail "the desktop entry has no $key"
  done
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  for size in 32 64 128 256; do
    file=$share/icons/hicolor/${size}x$size/apps/$icon.png
    [ -f "$file" ] || fail "no ${size}x$size icon '$icon'"
    python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (int(sys.argv[2]),) * 2' \
      "$file" "$size" || fail "$file is not a ${size}x$size PNG"
  done

  metainfo=$share/metainfo/$id.metainfo.xml
  [ -f "$metainfo" ] || fail "no AppStream metadata $id.metainfo.xml"
  appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" || {
    cat "$work/appstream.log"
    fail "appstreamcli refused $metainfo"
  }
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $id.desktop"
  grep -qF "<release version=\"$number\"" "$metainfo" || fail "the metadata's release is not $number"
  # Every text of the metadata has its Japanese beside it.
  for element in name summary p li; do
    english=$(grep -c "<$element>" "$metainfo" || true)
    japanese=$(grep -c "<$element xml:lang=\"ja\">" "$metainfo" || true)
    [ "$english" = "$japanese" ] || fail "the metadata has $english <$element> but $japanese in Japanese"
  done
fi

# The CMake package: its files, and a version file that gives this version.
package=$prefix/lib/cmake/Korvane
for file in KorvaneConfig.cmake KorvaneConfigVersion.cmake KorvaneTargets.cmake KorvanePictures.cmake; do
  [ -f "$package/$file" ] || fail "lib/cmake/Korvane/$file was not installed"
done
grep -qF "set(PACKAGE_VERSION \"$number\")" "$package/KorvaneConfigVersion.cmake" ||
  fail "KorvaneConfigVersion.cmake does not give the version $number"

for doc in README.md copyright; do
  [ -f "$share/doc/korvane/$doc" ] || fail "share/doc/korvane/$doc was not installed"
done
grep -q "^License: Expat" "$share/doc/korvane/copyright" || fail "the copyright file names no licence"
echo "install_tree: ${programs[*]} with manual pages, completion$([ "$gui" = 1 ] && echo ', desktop entry, metadata and icons') install as they should"
