# Shared by scripts/test and scripts/run: install what is missing, configure, build.
# Sourced, not run.

TARVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TARVIK_BUILD=${TARVIK_BUILD:-$TARVIK_ROOT/build}

# Debian packages the build, the tests and the program need.
TARVIK_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmspack-dev mscompress python3
  fonts-liberation fonts-liberation2
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  pulseaudio
)

tarvik_install_missing() {
  local missing=() p
  for p in "${TARVIK_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tarvik_build() {
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  cmake -S "$TARVIK_ROOT" -B "$TARVIK_BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_WERROR=$werror "$@"
  cmake --build "$TARVIK_BUILD" --parallel "$(nproc)"
}
