# Shared by scripts/test and scripts/run: install what is missing, configure, build.
# Sourced, not run.

TARVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TARVIK_BUILD=${TARVIK_BUILD:-$TARVIK_ROOT/build}

# Debian packages the build, the tests and the program need.
TARVIK_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmspack-dev zlib1g-dev mscompress python3 nec2c
  libhamlib-dev
  hamradio-files
  python3-sgp4 python3-skyfield python3-icalendar python3-yaml
  fonts-liberation fonts-liberation2
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  pulseaudio
  dbus-daemon
)

# The outside programs of scripts/programs.txt and their packages.
tarvik_program_list() {
  grep -v '^\s*#' "$TARVIK_ROOT/scripts/programs.txt" | awk 'NF >= 2 { print $1, $2 }'
}

tarvik_install_missing() {
  local missing=() p
  local listed=()
  mapfile -t listed < <(tarvik_program_list | awk '{ print $2 }' | sort -u)
  for p in "${TARVIK_PACKAGES[@]}" "${listed[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Fails, naming the package, when a listed outside program cannot be found.
tarvik_check_programs() {
  local program package failed=0
  while read -r program package; do
    if ! command -v "$program" >/dev/null 2>&1 && [ ! -x "/usr/bin/$program" ]; then
      echo "Missing program $program (Debian package $package): the tests need it." >&2
      failed=1
    fi
  done < <(tarvik_program_list)
  return $failed
}

tarvik_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  local launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$TARVIK_ROOT" -B "$TARVIK_BUILD" -G Ninja "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_WERROR=$werror "$@"
  cmake --build "$TARVIK_BUILD" --parallel "$(nproc)"
}
