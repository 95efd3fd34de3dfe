#!/usr/bin/env bash
# Sets up and builds the web page into dist/web/: index.html, its script,
# worker and styles, and the core compiled to WebAssembly with Debian's
# Emscripten. PNG input goes through libspng, as on Linux, and the download's
# zip through zlib's deflate; both are built for the web from Debian's source
# packages at the versions pinned below. The page fetches nothing but its own
# files: serve the folder from any static host
# (python3 -m http.server -d dist/web).
set -euo pipefail
cd "$(dirname "$0")/.."

# The versions of the libraries compiled into the page, pinned so that the
# page does not change under us: Debian 12's own. libspng 0.7.3 is what
# libspng-dev gives the Linux build, so both read PNG input alike; zlib
# 1.2.13 as bookworm released it (its later security update changes only
# minizip, which the page does not use).
zlib_version=1:1.2.13.dfsg-1
spng_version=0.7.3-3

packages=(
  cmake ninja-build
  emscripten # Debian's: clang 14 for wasm32, binaryen, libc and libc++ prebuilt
  dpkg-dev   # dpkg-source, which unpacks what apt-get source downloads
)
source scripts/apt.sh
install_missing --no-install-recommends -- "${packages[@]}"

# A Node other than Debian's (NodeSource's, say) does not look in Debian's
# module folder, where Emscripten's optimiser finds acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=build/web-deps
mkdir -p "$deps/src"

# apt-get source needs a deb-src entry. Where there is none, one is added
# beside each of Debian's deb entries, with the same suites and keys.
add_deb_src() {
  apt-get indextargets --format '$(CREATED_BY)' | grep -x Sources > /dev/null && return
  echo "web: adding deb-src entries for Debian's archives"
  local list
  list=$(python3 scripts/web_deb_src.py)
  if [ -z "$list" ]; then
    echo "web: no Debian archive found in apt's sources to take source packages from" >&2
    exit 1
  fi
  printf '%s\n' "$list" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/korvane-deb-src.sources > /dev/null
  apt_updated=no
  apt_update
}

# fetch SOURCE VERSION: unpacks Debian's source package into $deps/src, once.
fetch() {
  local name=$1 version=$2
  local stamp="$deps/src/$name.version"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && return
  add_deb_src
  # (grep reads to the end: with pipefail, an early exit would fail the pipe.)
  if ! apt-cache showsrc "$name" | grep -x "Version: $version" > /dev/null; then
    apt_update
    if ! apt-cache showsrc "$name" | grep -x "Version: $version" > /dev/null; then
      echo "web: Debian's archives no longer offer $name $version;" \
        "pin a version that 'apt-cache showsrc $name' lists in scripts/web.sh" >&2
      exit 1
    fi
  fi
  echo "web: getting the source of $name $version"
  rm -rf "$deps/src/$name"
  mkdir -p "$deps/src/$name"
  # apt checks the files against the archive's signed index before
  # dpkg-source unpacks them (with Debian's patches applied).
  (cd "$deps/src/$name" && apt-get source -qq "$name=$version" > ../"$name".log 2>&1) || {
    cat "$deps/src/$name.log" >&2
    exit 1
  }
  echo "$version" > "$stamp"
}
fetch zlib "$zlib_version"
fetch libspng "$spng_version"

# Both libraries are built as Debian builds them, for wasm32: zlib with its
# configure script (static), libspng from its one source file, which its
# build documents as a way to build it, without the x86 SIMD paths (as
# Debian's -Denable_opt=false).
prefix="$PWD/$deps/prefix"
mkdir -p "$prefix/lib" "$prefix/include"
if [ "$(cat "$prefix/zlib.version" 2>/dev/null)" != "$zlib_version" ]; then
  echo "web: building zlib $zlib_version"
  src=$(echo "$deps"/src/zlib/zlib-*/)
  (cd "$src" && emconfigure ./configure --static --prefix="$prefix" > ../build.log 2>&1 &&
    nice -n 10 emmake make -j2 libz.a >> ../build.log 2>&1 && emmake make install >> ../build.log 2>&1) || {
    cat "$deps/src/zlib/build.log" >&2
    exit 1
  }
  echo "$zlib_version" > "$prefix/zlib.version"
fi
if [ "$(cat "$prefix/libspng.version" 2>/dev/null)" != "$spng_version" ]; then
  echo "web: building libspng $spng_version"
  src=$(echo "$deps"/src/libspng/libspng-*/)
  nice -n 10 emcc -O2 -std=c99 -DSPNG_STATIC -DSPNG_DISABLE_OPT=1 -I"$prefix/include" \
    -c "$src/spng/spng.c" -o "$deps/spng.o"
  rm -f "$prefix/lib/libspng.a"
  emar rcs "$prefix/lib/libspng.a" "$deps/spng.o"
  cp "$src/spng/spng.h" "$prefix/include/"
  echo "$spng_version" > "$prefix/libspng.version"
fi

# The core, the dialog's logic and the page's glue, by the web preset
# (cmake/emscripten.cmake), into build/web/page; then the folder to serve.
cmake --preset web -G Ninja > /dev/null
nice -n 10 cmake --build --preset web --target korvane_page -j2
rm -rf dist/web
mkdir -p dist
cp -r build/web/page dist/web
# The licences of what the folder holds: Korvane, the two libraries, and
# Emscripten's runtime with the C and C++ libraries it links in.
mkdir dist/web/licenses
cp LICENSE dist/web/licenses/korvane.txt
cp "$deps"/src/libspng/libspng-*/LICENSE dist/web/licenses/libspng.txt
sed -n '/^Copyright notice:/,$p' "$deps"/src/zlib/zlib-*/README > dist/web/licenses/zlib.txt
cp /usr/share/doc/emscripten/copyright dist/web/licenses/emscripten.txt
echo "web: dist/web is ready; serve it with: python3 -m http.server -d dist/web"
