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
  clang libclang-rt-14-dev llvm
  xvfb xauth
  # The mime database that tells a workbook from other files.
  shared-mime-info
)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
