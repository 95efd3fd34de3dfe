#!/usr/bin/env bash
# The CMake package as a user's project meets it: installed with
# `cmake --install` into a temporary prefix, found by find_package(Korvane),
# its korvane_add_pictures() run by Ninja and by Make. Each build converts
# every picture into the files korvane writes; a second build runs nothing;
# after one picture changes, only that picture's files are written again.
# KEEP_PALETTE passes its file on as --keep-palette and depends on it.
#
#   cmake_package_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$2 source=$3

fail() {
  echo "cmake_package: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
package=$prefix/lib/cmake/Korvane
for file in KorvaneConfig.cmake KorvaneConfigVersion.cmake KorvaneTargets.cmake KorvanePictures.cmake; do
  [ -f "$package/$file" ] || fail "lib/cmake/Korvane/$file was not installed"
done
korvane=$prefix/bin/korvane

# The pictures: names a build tool must escape (a space and $), a BMP and a PNG.
pictures=$work/pictures
mkdir "$pictures"
cp "$source/samples/sample.bmp" "$pictures/a.bmp"
cp "$source/samples/sample.bmp" "$pictures/b c.bmp"
cp "$source/samples/sample.bmp" "$pictures/sheet.bmp"
"$korvane" --rl256 -o "$work/first" -n d "$source/samples/sample.bmp" > /dev/null
"$korvane" decode --width 512 -o "$work/first" "$work/first/d_256.RL" > /dev/null
cp "$work/first/d_256.RL.png" "$pictures/d\$x.png"
names=(a "b c" "d\$x")
suffixes=(_F.bmp _F_a.bmp .GRP _16.PAL _256.PAL _16.RL)

# The files of every picture, with their modification times, one a line.
stamps() {
  for name in "${names[@]}"; do
    for suffix in "${suffixes[@]}"; do
      stat -c '%n %y' "$1/gfx/out/$name$suffix"
    done
  done
}

# Every file as korvane writes it for the picture now in PICTURE_DIR; the
# sheet's folder as korvane writes it.
same_as_korvane() {
  local out=$1 reference=$work/reference
  rm -rf "$reference"
  "$korvane" -q --all -o "$reference" "$pictures/a.bmp" "$pictures/b c.bmp" "$pictures/d\$x.png"
  for name in "${names[@]}"; do
    for suffix in "${suffixes[@]}"; do
      cmp -s "$reference/$name$suffix" "$out/gfx/out/$name$suffix" || fail "$2: $name$suffix is not korvane's"
    done
  done
  "$korvane" -q --rl16 --flat256 --frame 64x64 --skip-empty --skip-duplicates --manifest -o "$reference/sheets" \
    "$pictures/sheet.bmp"
  diff -r "$reference/sheets" "$out/gfx/sheets" > /dev/null || fail "$2: the sheet's files are not korvane's"
}

converted() {
  grep -c "Converting " "$1" || true
}

for generator in Ninja "Unix Makefiles"; do
  out=$work/build-${generator// /-}
  "$cmake" -S "$source/tests/cmake_package/project" -B "$out" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DPICTURE_DIR="$pictures" > "$work/configure.log" || {
    cat "$work/configure.log"
    fail "$generator: the project could not be configured"
  }
  "$cmake" --build "$out" > "$work/first.log" 2>&1 || {
    cat "$work/first.log"
    fail "$generator: the first build failed"
  }
  [ "$(converted "$work/first.log")" = 4 ] || fail "$generator: the first build did not convert 4 pictures: $(cat "$work/first.log")"
  same_as_korvane "$out" "$generator"
  before=$(stamps "$out")

  "$cmake" --build "$out" > "$work/again.log" 2>&1 || { cat "$work/again.log"; fail "$generator: the second build failed"; }
  [ "$(converted "$work/again.log")" = 0 ] || fail "$generator: a build with nothing changed converted: $(cat "$work/again.log")"
  if [ "$generator" = Ninja ]; then
    # Ninja reads each depfile again and finds its first target the command's
    # first output, or it would take every file for out of date.
    grep -q "ninja: no work to do" "$work/again.log" || fail "Ninja found work: $(cat "$work/again.log")"
    ninja -C "$out" -n -d explain > "$work/explain.log" 2>&1
    [ "$(grep -c "ninja explain" "$work/explain.log")" = 0 ] || fail "Ninja explains work: $(cat "$work/explain.log")"
  fi
  [ "$(stamps "$out")" = "$before" ] || fail "$generator: a build with nothing changed wrote files"

  # One picture changes (a pixel of "b c.bmp"): only its files are written.
  printf '\x05' | dd of="$pictures/b c.bmp" bs=1 seek=5000 conv=notrunc status=none
  "$cmake" --build "$out" > "$work/changed.log" 2>&1 || {
    cat "$work/changed.log"
    fail "$generator: the build after a change failed"
  }
  [ "$(converted "$work/changed.log")" = 1 ] && grep -qF "b c.bmp" "$work/changed.log" ||
    fail "$generator: after b c.bmp changed: $(cat "$work/changed.log")"
  after=$(stamps "$out")
  for name in "${names[@]}"; do
    old=$(grep -F "/gfx/out/$name" <<< "$before")
    new=$(grep -F "/gfx/out/$name" <<< "$after")
    if [ "$name" = "b c" ]; then
      [ -z "$(comm -12 <(sort <<< "$old") <(sort <<< "$new"))" ] || fail "$generator: not every file of b c was written"
    else
      [ "$old" = "$new" ] || fail "$generator: the files of $name were written again"
    fi
  done
  same_as_korvane "$out" "$generator"
  "$cmake" --build "$out" > "$work/again.log" 2>&1 || { cat "$work/again.log"; fail "$generator: the second build failed"; }
  [ "$(converted "$work/again.log")" = 0 ] || fail "$generator: the build after the change ran again"
  cp "$source/samples/sample.bmp" "$pictures/b c.bmp"
  echo "cmake_package: $generator converts 3 pictures and a sheet, then nothing, then only the one that changed"
done

# KEEP_PALETTE: the kept file is passed on and is a dependency: saved anew,
# the picture is converted again with its colours.
out=$work/build-kept
printf '000000\nff0000\n' > "$pictures/kept.hex"
"$cmake" -S "$source/tests/cmake_package/project" -B "$out" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DPICTURE_DIR="$pictures" -DKEPT_PALETTE="$pictures/kept.hex" > "$work/configure.log" ||
  fail "KEEP_PALETTE: the project could not be configured: $(cat "$work/configure.log")"
same_as_kept() {
  "$korvane" -q --flat256 --colors 16 --keep-palette "$pictures/kept.hex" -o "$work/kept" "$pictures/a.bmp"
  for suffix in .GRP _256.PAL; do
    cmp -s "$work/kept/a$suffix" "$out/gfx/kept/a$suffix" || fail "KEEP_PALETTE: a$suffix is not korvane's $1"
  done
}
"$cmake" --build "$out" > "$work/first.log" 2>&1 || fail "KEEP_PALETTE: the first build failed: $(cat "$work/first.log")"
same_as_kept "at first"
printf '00ff00\n0000ff\n' > "$pictures/kept.hex"
"$cmake" --build "$out" > "$work/changed.log" 2>&1 || fail "KEEP_PALETTE: the build failed: $(cat "$work/changed.log")"
[ "$(converted "$work/changed.log")" = 1 ] || fail "KEEP_PALETTE: after the kept file changed: $(cat "$work/changed.log")"
same_as_kept "after the kept file changed"
echo "cmake_package: KEEP_PALETTE passed on, its file a dependency"
