#!/usr/bin/env python3
"""Draws the Properties panel's scope buttons: six 16x16 pictures side by side in one 8-bit
bitmap (96x16), in the order of the scopes (all project, active job, current file, open
files, include files, external). Magenta is the mask colour. Run from the repository root:
    python3 tools/make_properties_images.py
"""
import struct

W, H, COUNT = 16, 16, 6

PALETTE = {
    '.': (255, 0, 255),  # mask
    'k': (0, 0, 0),
    'w': (255, 255, 255),
    'y': (255, 224, 64),
    'Y': (192, 144, 0),
    'G': (96, 96, 96),
    'r': (208, 0, 0),
    'e': (0, 160, 0),
    'b': (0, 64, 192),
    'B': (128, 72, 24),
}
KEYS = list(PALETTE)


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


def page(img, x0, y0, x1, y1, lines='G'):
    rect(img, x0, y0, x1, y1, 'w')
    frame(img, x0, y0, x1, y1, 'k')
    for y in range(y0 + 3, y1 - 1, 2):
        rect(img, x0 + 2, y, x1 - 2, y, lines)


def all_project():
    img = blank()
    rect(img, 0, 3, 5, 4, 'Y')
    rect(img, 0, 5, 15, 14, 'y')
    frame(img, 0, 5, 15, 14, 'Y')
    page(img, 4, 1, 11, 11)
    return img


def active_job():
    img = blank()
    rect(img, 3, 2, 12, 5, 'k')
    rect(img, 10, 1, 12, 6, 'k')
    for i in range(9):
        x, y = 7 + (i % 2), 6 + i
        rect(img, x, y, x + 1, y, 'B')
    return img


def current_file():
    img = blank()
    page(img, 3, 1, 12, 14)
    rect(img, 5, 4, 10, 4, 'r')
    return img


def open_files():
    img = blank()
    page(img, 1, 1, 9, 11)
    page(img, 6, 4, 14, 14)
    return img


def include_files():
    img = blank()
    page(img, 3, 1, 12, 14, 'w')
    # an "H" for headers
    rect(img, 5, 4, 5, 11, 'b')
    rect(img, 10, 4, 10, 11, 'b')
    rect(img, 5, 7, 10, 8, 'b')
    return img


def external():
    img = blank()
    page(img, 1, 1, 9, 14)
    # an arrow leaving the file
    rect(img, 6, 7, 11, 8, 'e')
    for i in range(4):
        rect(img, 11 + i, 4 + i, 11 + i, 11 - i, 'e')
    return img


IMAGES = [all_project(), active_job(), current_file(), open_files(), include_files(), external()]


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
    write_bmp('resources/images/properties_scopes.bmp')
