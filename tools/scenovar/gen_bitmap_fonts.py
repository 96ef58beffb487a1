#!/usr/bin/python3
"""Writes the renderer's bitmap fonts: for each family and size a ".fnt" description in the
common text form (info, common, page and chars lines, then one "char" line a glyph) and one
32-bit uncompressed TGA page without identification field, top row first, white glyphs whose
alpha is their coverage. Glyph cells are a character's advance wide and the line high, so the
renderer's measuring (advance widths, y offset + height) gives the face's own spacing.

    tools/scenovar/gen_bitmap_fonts.py OUTPUT_FOLDER            # the 25 fonts of a card
    tools/scenovar/gen_bitmap_fonts.py OUTPUT_FOLDER --test-set # font1_1 only (tests)

Needs python3-pil and fonts-dejavu-core.
"""
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FACES = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
]
PIXEL_SIZES = [10, 12, 15, 19, 24]
CHARS = [chr(c) for c in range(32, 127)]


def layout(font, line_height):
    """Places every glyph cell on the smallest square power-of-two page; cells and page side."""
    widths = [max(1, round(font.getlength(c))) for c in CHARS]
    side = 32
    while True:
        cells, x, y = [], 1, 1
        for w in widths:
            if x + w + 1 > side:
                x, y = 1, y + line_height + 1
            cells.append((x, y, w))
            x += w + 1
        if y + line_height + 1 <= side:
            return cells, side
        side *= 2


def write_tga(path, image):
    width, height = image.size
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    with open(path, "wb") as f:
        f.write(header)
        data = image.tobytes("raw", "BGRA")  # rows top first, as the descriptor says
        f.write(data)


def write_font(folder, family, size, face_path, pixels):
    font = ImageFont.truetype(face_path, pixels)
    ascent, descent = font.getmetrics()
    line_height = ascent + descent
    cells, side = layout(font, line_height)
    page = Image.new("RGBA", (side, side), (255, 255, 255, 0))
    mask = Image.new("L", (side, side), 0)
    draw = ImageDraw.Draw(mask)
    for c, (x, y, _) in zip(CHARS, cells):
        draw.text((x, y), c, font=font, fill=255)
    page.putalpha(mask)
    base = "font%d_%d" % (family, size)
    write_tga(os.path.join(folder, base + "_0.tga"), page)
    lines = [
        'info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        "padding=0,0,0,0 spacing=1,1" % (os.path.basename(face_path)[:-4], pixels),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
        % (line_height, ascent, side, side),
        'page id=0 file="%s_0.tga"' % base,
        "chars count=%d" % len(CHARS),
    ]
    for c, (x, y, w) in zip(CHARS, cells):
        lines.append(
            "char id=%-4d x=%-5d y=%-5d width=%-5d height=%-5d xoffset=0     yoffset=0     "
            "xadvance=%-5d page=0  chnl=15" % (ord(c), x, y, w, line_height, w)
        )
    with open(os.path.join(folder, base + ".fnt"), "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    if "--test-set" in sys.argv[2:]:
        write_font(folder, 1, 1, FACES[0], PIXEL_SIZES[1])
        return
    for family, face in enumerate(FACES, start=1):
        for size, pixels in enumerate(PIXEL_SIZES, start=1):
            write_font(folder, family, size, face, pixels)


if __name__ == "__main__":
    main()
