#!/usr/bin/env bash
# Draws the committed PNG icons again from the SVGs (needs rsvg-convert).
set -euo pipefail
cd "$(dirname "$0")"
for name in tarvo velmo; do
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" -o "$size/$name.png" "$name.svg"
  done
done
