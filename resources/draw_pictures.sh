#!/usr/bin/env bash
# Draws every picture the window uses and writes them next to this script. The pictures are
# committed; rerun this only to change them. Rerunning gives the same bytes, so a diff shows
# only real changes.
# Needs ImageMagick 6 (Debian: imagemagick) and, for the lettering, fonts-dejavu-core.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
font="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
font_bold="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

if ! convert -version 2>/dev/null | grep -q 'ImageMagick'; then
    echo "draw_pictures.sh: needs ImageMagick's convert (apt-get install imagemagick)" >&2
    exit 1
fi

# One thread keeps pixel arithmetic in a fixed order; -strip and the excluded chunks drop
# everything that carries the time of the run.
export MAGICK_THREAD_LIMIT=1
png_out=(-strip -define "png:exclude-chunks=date,time")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints an MVG polygon covering the band between offsets `near` and `far` beside the line
# from (x1,y1) to (x2,y2), measured along the line's left-hand normal (screen coordinates).
band() {
    awk -v x1="$1" -v y1="$2" -v x2="$3" -v y2="$4" -v near="$5" -v far="$6" 'BEGIN {
        dx = x2 - x1; dy = y2 - y1; len = sqrt(dx * dx + dy * dy)
        nx = dy / len; ny = -dx / len
        printf "polygon %.4f,%.4f %.4f,%.4f %.4f,%.4f %.4f,%.4f\n",
            x1 + nx * near, y1 + ny * near, x2 + nx * near, y2 + ny * near,
            x2 + nx * far, y2 + ny * far, x1 + nx * far, y1 + ny * far
    }'
}

draw_background() {
    # The window stretches this square to 590 x 179. It is drawn at that size and squeezed
    # into the square, so that the lettering and the book come out undistorted on screen.
    local wide=590 high=179
    local letters=(-fill '#3a5fa6')
    if [ ! -f "$font" ] || [ ! -f "$font_bold" ]; then
        echo "draw_pictures.sh: DejaVu Sans missing, the background gets no lettering" >&2
        letters=()
    fi
    local canvas=(-size "${wide}x${high}" gradient:'#24479a-#17326f')
    local rules=(-fill none -stroke '#2a4f9e' -strokewidth 1
        -draw "line 0,150.5 590,150.5" -draw "line 0,156.5 590,156.5")
    local book=(-fill none -stroke '#4366ad' -strokewidth 1.6
        -draw "path 'M 470,58 C 450,44 420,42 398,48 L 398,126 C 420,120 450,122 470,136 Z'"
        -draw "path 'M 470,58 C 490,44 520,42 542,48 L 542,126 C 520,120 490,122 470,136 Z'"
        -draw "line 470,58 470,136"
        -strokewidth 1 -stroke '#35599f'
        -draw "path 'M 408,64 Q 436,58 460,68'" -draw "path 'M 408,78 Q 436,72 460,82'"
        -draw "path 'M 408,92 Q 436,86 460,96'" -draw "path 'M 408,106 Q 436,100 460,110'"
        -draw "path 'M 480,68 Q 504,58 532,64'" -draw "path 'M 480,82 Q 504,72 532,78'"
        -draw "path 'M 480,96 Q 504,86 532,92'" -draw "path 'M 480,110 Q 504,100 532,106'")
    local text=()
    if [ ${#letters[@]} -gt 0 ]; then
        text=("${letters[@]}" -stroke none
            -font "$font_bold" -pointsize 46 -annotate +18+62 'A B C'
            -font "$font" -pointsize 30 -annotate +214+44 'ä ö ü ß'
            -fill '#3257a0' -pointsize 22 -annotate +30+136 'Wort · word'
            -pointsize 18 -annotate +232+112 'Buch · book'
            -font "$font_bold" -pointsize 38 -annotate +262+168 'x y z')
    fi
    convert "${canvas[@]}" "${rules[@]}" "${book[@]}" "${text[@]}" \
        -resize '350x350!' -type TrueColor -sampling-factor 2x2 -quality 85 -strip \
        "JPEG:$here/background.jpg"
}

# Writes an uncompressed 8-bit palette BMP. ImageMagick picks the bit depth from the size of
# the colour map, so a flag of three colours would come out with 4 bits a pixel; remapping onto
# the flag's own colours followed by a grey ramp gives the map more than 16 entries.
write_palette_bmp() {
    local source="$1" target="$2" palette
    palette="$work/palette-$(basename "$2" .bmp).png"
    convert "$source" +dither -colors 200 -unique-colors \
        \( -size 32x1 gradient:'#101010-#f0f0f0' \) +append "$palette"
    convert "$source" +dither -remap "$palette" -strip -compress None "BMP3:$target"
    local bits compression
    bits="$(od -An -tu2 -j28 -N2 "$target" | tr -d ' ')"
    compression="$(od -An -tu4 -j30 -N4 "$target" | tr -d ' ')"
    if [ "$bits" != 8 ] || [ "$compression" != 0 ]; then
        echo "draw_pictures.sh: $target has $bits bits a pixel, compression $compression" >&2
        exit 1
    fi
}

draw_flag_de() {
    # Three bands of 21, 22 and 21 rows: 64 rows do not split into thirds.
    convert -size 96x64 xc:'#000000' \
        -fill '#dd0000' -draw "rectangle 0,21 95,42" \
        -fill '#ffce00' -draw "rectangle 0,43 95,63" \
        "PNG24:$work/flag_de.png"
    write_palette_bmp "$work/flag_de.png" "$here/flag_de.bmp"
}

draw_flag_uk() {
    # Drawn on the flag's own 60 x 30 grid, then stretched to 80 x 42. The red saltire lies
    # off the centre of the white one, turned the same way in every quarter, so the flag
    # looks alike after half a turn but not in a mirror: the broad white is uppermost next
    # to the mast. The diagonals run past the corners so that no corner is left blue.
    local grid
    grid="affine $(awk 'BEGIN { printf "%.6f,0,0,%.6f,0,0", 80 / 60, 42 / 30 }')"
    local white_saltire red_saltire
    white_saltire="$(band -10 -5 70 35 -3 3; band -10 35 70 -5 -3 3)"
    # Each arm runs from the centre out, with its red on the arm's left-hand side.
    red_saltire="$(band 30 15 -10 -5 0 2; band 30 15 70 -5 0 2
                   band 30 15 70 35 0 2; band 30 15 -10 35 0 2)"
    convert -size 80x42 xc:'#012169' \
        -fill white -draw "$grid $white_saltire" \
        -fill '#c8102e' -draw "$grid $red_saltire" \
        -fill white -draw "$grid rectangle 25,0 35,30 rectangle 0,10 60,20" \
        -fill '#c8102e' -draw "$grid rectangle 27,0 33,30 rectangle 0,12 60,18" \
        "PNG24:$work/flag_uk.png"
    write_palette_bmp "$work/flag_uk.png" "$here/flag_uk.bmp"
}

# The icon, an open dictionary with a bookmark, on a 128 x 128 grid. Straight edges sit on
# multiples of 4, so that they stay sharp at 32 x 32. It is drawn four times larger and
# scaled down, which gives the curved edges smooth steps.
icon_master() {
    convert -size 512x512 xc:none -draw "scale 4,4
        fill '#1b3a85' stroke none
        path 'M 64,40 C 46,30 22,28 4,32 L 4,108 C 22,104 46,106 64,116
              C 82,106 106,104 124,108 L 124,32 C 106,28 82,30 64,40 Z'
        fill '#fbf8ee'
        path 'M 60,38 C 46,28 28,24 12,28 L 12,100 C 28,96 46,98 60,108 Z'
        path 'M 68,38 C 82,28 100,24 116,28 L 116,100 C 100,96 82,98 68,108 Z'
        fill '#dcd8cc'
        path 'M 56,34 C 57.5,35 59,36.5 60,38 L 60,108 C 59,107 57.5,106 56,105 Z'
        path 'M 72,34 C 70.5,35 69,36.5 68,38 L 68,108 C 69,107 70.5,106 72,105 Z'
        fill '#6f7fa3'
        rectangle 20,44 52,48  rectangle 20,56 52,60  rectangle 20,68 52,72  rectangle 20,80 44,84
        rectangle 76,44 108,48  rectangle 76,56 108,60  rectangle 76,68 108,72  rectangle 76,80 100,84
        fill '#d0202e'
        polygon 76,100 84,100 84,124 80,120 76,124" "$1"
}

draw_icons() {
    local master="$work/icon-master.png"
    icon_master "$master"
    convert "$master" -filter Box -resize 128x128 "${png_out[@]}" "PNG32:$here/woerterbuch-128.png"
    # ImageMagick's palette PNG knows only fully transparent and fully opaque, so the edges
    # are decided here, at half coverage, before the colours are counted down to sixteen,
    # rather than left to the writer. No dithering: at this size it only adds speckles.
    convert "$master" -filter Box -resize 32x32 -channel A -threshold 50% +channel \
        -background none -alpha background +dither -colors 16 "${png_out[@]}" \
        "PNG8:$here/woerterbuch.png"
}

draw_background
draw_flag_de
draw_flag_uk
draw_icons
