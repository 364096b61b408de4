#!/usr/bin/env bash
# Draws Lumora's art and writes what the build uses; run it by hand after
# changing the art, and commit the results (the build needs no drawing tool).
#   lumora.ico          the application icon: 48, 32, 24, 16 px at 8 and 32 bpp
#   icon/*.bin          the same images as the resource script takes them
#   logo.bmp            the 59 x 56 logo, 256 colours, magenta transparent
# Needs ImageMagick, icoutils and python3 (Debian packages).
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A glossy green badge with white lettering, drawn large and scaled down.
badge() {  # size output
  local s=$1
  "$convert" -size "${s}x${s}" xc:none \
    \( -size "${s}x${s}" radial-gradient:'#7ee06a'-'#137a1e' \) \
    \( -size "${s}x${s}" xc:black -fill white -draw "circle $((s / 2)),$((s / 2)) $((s / 2)),$((s / 32))" \) \
    -delete 0 -alpha off -compose CopyOpacity -composite \
    -fill none -stroke '#0b5213' -strokewidth $((s / 40)) \
    -draw "circle $((s / 2)),$((s / 2)) $((s / 2)),$((s / 24))" \
    \( -size "${s}x${s}" xc:none -fill 'rgba(255,255,255,0.45)' -stroke none \
       -draw "ellipse $((s / 2)),$((s * 30 / 100)) $((s * 32 / 100)),$((s * 18 / 100)) 0,360" \) \
    -compose Over -composite \
    -font DejaVu-Serif-Bold-Italic -pointsize $((s * 46 / 100)) -fill white -stroke '#0b5213' \
    -strokewidth $((s / 96)) -gravity center -annotate +0+$((s / 40)) 'Lu' \
    "$2"
}

badge 512 "$work/badge.png"
for size in 48 32 24 16; do
  "$convert" "$work/badge.png" -filter Lanczos -resize "${size}x${size}" "$work/$size-32.png"
  "$convert" "$work/$size-32.png" -channel A -threshold 50% +channel -colors 255 \
    "PNG8:$work/$size-8.png"
done
icotool -c -o lumora.ico -b 8 "$work"/{48,32,24,16}-8.png -b 32 "$work"/{48,32,24,16}-32.png

# The logo: the badge on a 59 x 56 canvas, transparent outside it, in at most
# 255 colours; then as a 256-colour bitmap whose one transparent colour is
# magenta, which the badge never uses.
"$convert" "$work/badge.png" -filter Lanczos -resize 56x56 -background none -gravity center \
  -extent 59x56 -channel A -threshold 50% +channel -colors 255 "$work/logo.gif"
"$convert" "$work/logo.gif" -background '#FF00FF' -alpha remove -alpha off -type Palette \
  -compress none BMP3:logo.bmp

# The icon's images as resources 30001 to 30008, and its group directory.
python3 - <<'PY'
import struct
data = open("lumora.ico", "rb").read()
_, _, count = struct.unpack_from("<HHH", data, 0)
group = struct.pack("<HHH", 0, 1, count)
for n in range(count):
    w, h, colors, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * n)
    ident = 30001 + n
    open(f"icon/{ident}.bin", "wb").write(data[offset:offset + size])
    group += struct.pack("<BBBBHHIH", w, h, colors, 0, planes, bits, size, ident)
open("icon/group.bin", "wb").write(group)

PY
