# Sourced by the web scripts: installs Debian's packages that are missing,
# as scripts/setup.sh does, waiting for another apt run to end rather than
# failing on its lock.
#   install_missing [apt-get options...] -- packages...
#   apt_update                  once a run, when a list may be out of date

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
apt_updated=no

apt_update() {
  [ $apt_updated = yes ] && return
  "${apt_get[@]}" update -qq
  apt_updated=yes
}

install_missing() {
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep "install ok installed" > /dev/null || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "setup: installing ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq "${options[@]}" "${missing[@]}"
}
