#!/usr/bin/env bash
# Renders the PNG sizes of the program icon from its SVG into data/icons/hicolor. The PNGs are
# checked in, so building needs no SVG renderer; run this after changing the SVG.
# Needs rsvg-convert (librsvg2-bin) and optipng if installed.
set -euo pipefail
cd "$(dirname "$0")/../data/icons/hicolor"
svg=scalable/apps/vokari.svg
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  png="${size}x${size}/apps/vokari.png"
  rsvg-convert --width "$size" --height "$size" --output "$png" "$svg"
  if command -v optipng >/dev/null; then optipng -quiet -o7 -strip all "$png"; fi
done
