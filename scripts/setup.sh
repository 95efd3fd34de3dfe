#!/usr/bin/env bash
# Installs what Korvane needs to build and test, from Debian's packages.
# With "windows", also what the Windows cross build and its run under Wine
# need. Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev                    # the dialog
  libspng-dev                     # PNG input (Windows uses its own imaging component)
  fonts-ipafont-gothic            # a Japanese Gothic face for the dialog
  imagemagick python3 python3-pil # BMPs written by other programs, for the tests
  clang libclang-rt-14-dev        # the fuzz targets (libFuzzer)
  clang-format                    # the format check
  help2man                        # the manual pages, made from --help
  locales                         # ja_JP's sources, compiled in the build for help2man's Japanese pages
  gettext                         # xgettext gathers the texts to translate; msgmerge brings them into po/
  desktop-file-utils appstream    # checks of the desktop entry and its metadata
  bash-completion                 # the completion's test
  pingus-data                     # a game's sprite sheets with their frame sizes, for the sheets' tests
  time                            # GNU time: the peak memory of the sheet benchmark's commands
  xvfb x11-utils                  # the installed dialog shown on a virtual screen
)
# Wine is installed with the packages it recommends (its loader script and
# support libraries), as it is tested. Its imaging component, which reads PNG
# input for korvane.exe, comes with it (libpng inside, zlib from
# libz-mingw-w64, a dependency of libwine).
windows_packages=(
  g++-mingw-w64-x86-64 # the cross compiler, with the posix thread model
  googletest           # GoogleTest's sources, built with the cross compiler
  wine64 wine          # runs the Windows programs and tests
  xvfb                 # a virtual screen for the Windows dialog under Wine
  locales              # the Japanese locale, under which Wine's ANSI code page is 932
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
updated=no

# install_missing [apt-get options...] -- packages...
install_missing() {
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "setup: installing ${missing[*]}"
  if [ $updated = no ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

install_missing --no-install-recommends -- "${packages[@]}"
[ "${1:-}" = windows ] && install_missing -- "${windows_packages[@]}"

if [ "${1:-}" = windows ] && ! locale -a 2>/dev/null | grep -qx 'ja_JP.utf8'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
