#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only when one is missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache mold pkg-config python3
  qtbase5-dev qtbase5-private-dev libqt5svg5-dev qtconnectivity5-dev
  libssl-dev zlib1g-dev nlohmann-json3-dev libmsgsl-dev libxxhash-dev
  libzint-dev libzxing-dev libusb-1.0-0-dev liblzo2-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libsqlcipher-dev libminizip-dev libxlsxwriter-dev libfreexl-dev
  fonts-open-sans fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The second decoder the printed codes are read back with.
  libzbar-dev
  clang libclang-rt-14-dev llvm
  xvfb xauth xdotool
  # The mime database that tells a workbook from other files.
  shared-mime-info
)
# The benchmarks' peers: openpyxl beside the workbook reader, gLabels 3
# and pdftoppm beside the print road.
if [ "${TAVRIO_BENCH:-0}" = 1 ]; then
  PKGS+=(python3-openpyxl glabels poppler-utils)
fi
missing_packages() {
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_packages "${PKGS[@]}")
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "install-deps: installing needs root or sudo; missing: ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
# A failed update or install ends the run here with apt's own message, before
# the build would fail later on a missing header.
export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get update -q; then
  echo "install-deps: apt-get update failed" >&2
  exit 1
fi
if ! "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
mapfile -t still < <(missing_packages "${missing[@]}")
if [ ${#still[@]} -ne 0 ]; then
  echo "install-deps: still not installed after apt-get: ${still[*]}" >&2
  exit 1
fi
