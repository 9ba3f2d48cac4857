#!/usr/bin/env python3
"""Draws the Project panel's image strip: ten 16x16 pictures side by side in one 8-bit
bitmap (160x16). Magenta is the mask colour. Run from the repository root:
    python3 tools/make_project_images.py
"""
import struct

W, H, COUNT = 16, 16, 10

PALETTE = {
    '.': (255, 0, 255),  # mask
    'k': (0, 0, 0),
    'w': (255, 255, 255),
    'y': (255, 224, 64),
    'Y': (192, 144, 0),
    'g': (160, 160, 160),
    'G': (96, 96, 96),
    'r': (208, 0, 0),
    'e': (0, 160, 0),
    'b': (0, 64, 192),
    'B': (128, 72, 24),
    'l': (224, 224, 224),
}
KEYS = list(PALETTE)

# 3x5 letters for the labelled pictures.
FONT = {
    'R': ["kk.", "k.k", "kk.", "k.k", "k.k"],
    'C': [".kk", "k..", "k..", "k..", ".kk"],
    'P': ["kk.", "k.k", "kk.", "k..", "k.."],
    'U': ["k.k", "k.k", "k.k", "k.k", "kkk"],
    'B': ["kk.", "k.k", "kk.", "k.k", "kk."],
}


def blank():
    return [['.'] * W for _ in range(H)]


def rect(img, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = c


def frame(img, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        img[y0][x] = img[y1][x] = c
    for y in range(y0, y1 + 1):
        img[y][x0] = img[y][x1] = c


def disc(img, cx, cy, r, fill, edge):
    for y in range(H):
        for x in range(W):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d <= r * r:
                img[y][x] = fill
            if r * r - 2 * r < d <= r * r:
                img[y][x] = edge


def ring(img, cx, cy, r, c):
    for y in range(H):
        for x in range(W):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if (r - 1.5) ** 2 <= d <= r * r:
                img[y][x] = c


def text(img, x, y, s, c='k', scale=1):
    for ch in s:
        for row, bits in enumerate(FONT[ch]):
            for col, b in enumerate(bits):
                if b != '.':
                    rect(img, x + col * scale, y + row * scale,
                         x + col * scale + scale - 1, y + row * scale + scale - 1, c)
        x += 4 * scale


def folder():
    img = blank()
    rect(img, 1, 3, 6, 4, 'Y')
    rect(img, 1, 5, 14, 13, 'y')
    frame(img, 1, 5, 14, 13, 'Y')
    return img


def page():
    img = blank()
    rect(img, 3, 1, 12, 14, 'w')
    frame(img, 3, 1, 12, 14, 'k')
    for y in (4, 6, 8, 10, 12):
        rect(img, 5, y, 10, y, 'G')
    return img


def rc_label():
    img = blank()
    rect(img, 1, 4, 14, 12, 'l')
    frame(img, 1, 4, 14, 12, 'b')
    text(img, 3, 6, "RC", 'b')
    return img


def target(fill, dot):
    img = blank()
    disc(img, 7.5, 7.5, 7, fill, 'G' if fill == 'g' else 'Y')
    if dot:
        disc(img, 7.5, 7.5, 2.5, 'r', 'r')
    return img


def letter_in_ring(letter, ring_colour):
    img = blank()
    disc(img, 7.5, 7.5, 7, 'w', 'w')
    ring(img, 7.5, 7.5, 7.5, ring_colour)
    text(img, 6, 5, letter, 'k')
    return img


def big_letter(letter, colour):
    img = blank()
    text(img, 2, 1, letter, colour, 3)
    return img


def hammer(head, handle):
    img = blank()
    rect(img, 3, 2, 12, 5, head)
    rect(img, 10, 1, 12, 6, head)
    for i in range(9):
        x, y = 7 + (i % 2), 6 + i
        rect(img, x, y, x + 1, y, handle)
    return img


IMAGES = [
    folder(),                    # 0 group items
    page(),                      # 1 include and other files, free text documents
    rc_label(),                  # 2 resource files
    target('y', True),           # 3 target job, queued
    letter_in_ring('P', 'r'),    # 4 entry sources
    hammer('k', 'B'),            # 5 job, queued
    hammer('g', 'g'),            # 6 job, held
    target('g', False),          # 7 target job, held
    big_letter('U', 'b'),        # 8 units
    letter_in_ring('B', 'e'),    # 9 binary files
]


def write_bmp(path):
    width = W * COUNT
    row_bytes = (width + 3) & ~3
    pixels = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for img in IMAGES:
            row.extend(KEYS.index(c) for c in img[y])
        row.extend(b'\0' * (row_bytes - width))
        pixels.extend(row)
    colours = 256
    palette = bytearray()
    for i in range(colours):
        r, g, b = PALETTE[KEYS[i]] if i < len(KEYS) else (0, 0, 0)
        palette.extend((b, g, r, 0))
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, H, 1, 8, 0, len(pixels), 2835, 2835, colours, 0)
    with open(path, 'wb') as f:
        f.write(header + info + palette + pixels)


if __name__ == '__main__':
    write_bmp('resources/images/project_tree.bmp')
