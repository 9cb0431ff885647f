#!/bin/sh
# Installs the Debian 12 packages that building, running and testing Radozir need.
# Only missing packages are installed; safe to run again.
set -e
PKGS="build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev \
libgl-dev libtelnet-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev socat lrzsz srecord binutils python3 xvfb iproute2"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
fi
