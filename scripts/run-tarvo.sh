#!/usr/bin/env bash
# Installs what is missing, builds incrementally and lets Tarvo unpack every
# archive set below a folder. Without a display Tarvo runs headless.
#   scripts/run-tarvo.sh FOLDER [more tarvo options...]
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 FOLDER [tarvo options...]" >&2
  exit 2
fi
folder=$(realpath -- "$1")
shift
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target tarvo velmo
exec "$build/bin/tarvo" --add-dir "$folder" "$@"
