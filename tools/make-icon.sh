#!/usr/bin/env bash
# Renders res/clock.svg into the committed res/clock.ico (16-256 px, 20 and 40 for 125 %) and
# res/clock.png (256 px).
# Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -euo pipefail
res="$(cd "$(dirname "$0")/../res" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each size is rendered from the vector picture, not scaled down from 256, so small ones stay sharp.
sizes=(16 20 24 32 40 48 64 256)
frames=()
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" -o "$work/$size.png" "$res/clock.svg"
  frames+=("$work/$size.png")
done
/usr/bin/convert "${frames[@]}" "$res/clock.ico"
cp "$work/256.png" "$res/clock.png"
