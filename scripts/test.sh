#!/bin/sh
# Installs what is missing, builds and runs every test offscreen.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# Most tests wait on a link rather than compute: run more of them than cores.
jobs=$(nproc)
[ "$jobs" -lt 8 ] && jobs=8
cd build && ctest --output-on-failure -j"$jobs" "$@"
