#!/usr/bin/python3
"""Writes the program's pictures into resources/images/:

  TBR_SMALL.gif, TBR_SMALL_H.gif, TBR_SMALL_D.gif     30 toolbar images of 22x22, side by side
  TBR_MEDIUM.gif, TBR_MEDIUM_H.gif, TBR_MEDIUM_D.gif  the same images drawn at 30x30
  IDB_ABOUTJPG.jpg                                    the about picture, 450x190

The strips are normal, hot (brighter) and disabled (grey, faded). Magenta (255, 0, 255) is the
transparent colour; the GIFs carry no transparency of their own. Icons are drawn in a 22-unit
design space and rasterised without smoothing at each size, so edges stay crisp and the 30-pixel
images get their own pixel rows (text lines, keys, bits) rather than being scaled copies.

Needs Pillow (Debian: python3-pil). The output is committed; the build does not run this.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "images")

MAGENTA = (255, 0, 255)
INK = (32, 32, 40)
WHITE = (255, 255, 255)
PAPER = (250, 250, 244)
LGREY = (212, 208, 200)
GREY = (160, 160, 160)
DGREY = (96, 96, 104)
TEXT = (120, 128, 144)
BLUE = (24, 80, 200)
LBLUE = (120, 176, 240)
DBLUE = (8, 40, 128)
CYAN = (40, 184, 224)
YELLOW = (252, 216, 72)
DYELLOW = (212, 160, 16)
ORANGE = (236, 132, 32)
RED = (220, 36, 36)
DRED = (140, 8, 8)
GREEN = (40, 176, 56)
DGREEN = (8, 112, 24)
LGREEN = (140, 228, 120)
BROWN = (160, 104, 48)
DBROWN = (104, 64, 24)
BRICK = (200, 84, 48)
MORTAR = (236, 224, 200)
LCD = (176, 208, 160)


class Icon:
    """One image of `size` pixels. Coordinates are in a 22-unit design space: at 22 pixels a
    unit is a pixel; at 30 they are mapped to the nearest pixel edge. Outlines stay 1 pixel."""

    def __init__(self, size):
        self.s = size
        self.k = size / 22.0
        self.big = size >= 30
        self.img = Image.new("RGB", (size, size), MAGENTA)
        self.d = ImageDraw.Draw(self.img)

    # Mapping: an edge (between pixels) and a point (a pixel centre).
    def e(self, v):
        return int(round(v * self.k))

    def p(self, x, y):
        return (round((x + 0.5) * self.k - 0.5), round((y + 0.5) * self.k - 0.5))

    def box(self, x0, y0, x1, y1):
        return [self.e(x0), self.e(y0), self.e(x1 + 1) - 1, self.e(y1 + 1) - 1]

    def rect(self, x0, y0, x1, y1, fill=None, outline=None):
        self.d.rectangle(self.box(x0, y0, x1, y1), fill=fill, outline=outline)

    def poly(self, pts, fill=None, outline=None):
        self.d.polygon([self.p(x, y) for x, y in pts], fill=fill, outline=outline)

    def line(self, pts, color, width=1):
        w = max(1, int(round(width * self.k))) if width > 1 else 1
        self.d.line([self.p(x, y) for x, y in pts], fill=color, width=w)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        w = max(1, int(round(width * self.k))) if width > 1 else 1
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=w)

    def dot(self, x, y, color):
        """One design unit square."""
        self.rect(x, y, x, y, fill=color)

    def pixel(self, x, y, color):
        """Exactly one pixel at the design point (x, y)."""
        self.d.point(self.p(x, y), fill=color)

    def text_lines(self, x0, y0, x1, y1, color=TEXT, ragged=True):
        """Rows of 'text' inside a box: every second pixel row, lengths varying."""
        X0, Y0, X1, Y1 = self.box(x0, y0, x1, y1)
        lengths = [1.0, 0.8, 0.95, 0.6, 0.9, 0.75, 1.0, 0.5]
        for i, y in enumerate(range(Y0, Y1 + 1, 2)):
            frac = lengths[i % len(lengths)] if ragged else 1.0
            xe = X0 + int(round((X1 - X0) * frac))
            self.d.line([(X0, y), (xe, y)], fill=color)


# Shapes used by several icons.

def page(c, x0, y0, x1, y1, fold=4, lines=True):
    c.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=PAPER,
           outline=INK)
    c.poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=LGREY, outline=INK)
    if lines:
        c.text_lines(x0 + 2, y0 + fold + 2, x1 - 2, y1 - 2)


def floppy(c, x0, y0, n, body=BLUE):
    """A diskette whose side is n units."""
    x1, y1 = x0 + n - 1, y0 + n - 1
    cut = max(2, n // 6)
    c.poly([(x0, y0), (x1 - cut, y0), (x1, y0 + cut), (x1, y1), (x0, y1)], fill=body,
           outline=INK)
    sw = n * 0.5
    sx = x0 + (n - sw) / 2 + 0.5
    c.rect(sx, y0 + 1, sx + sw - 1, y0 + n * 0.34, fill=LGREY, outline=INK)
    c.rect(sx + sw * 0.6, y0 + 2, sx + sw * 0.6 + max(1, n // 10) - 1, y0 + n * 0.34 - 1,
           fill=DGREY)
    c.rect(x0 + 2, y0 + n * 0.55, x1 - 2, y1, fill=PAPER, outline=INK)
    if n >= 14:
        c.text_lines(x0 + 4, y0 + n * 0.55 + 2, x1 - 4, y1 - 1, ragged=False)


def ribbon(c, x0, y0, x1, y1, fill=CYAN):
    """A bookmark ribbon with a notch at the bottom."""
    mx = (x0 + x1) / 2
    notch = (x1 - x0) * 0.45
    c.poly([(x0, y0), (x1, y0), (x1, y1), (mx, y1 - notch), (x0, y1)], fill=fill, outline=INK)
    c.line([(x0 + 1, y0 + 1), (x0 + 1, y1 - 2)], WHITE)


def arrow_v(c, cx, y0, y1, up, fill=GREEN):
    """A fat vertical arrow from y0 to y1 (y0 < y1), head up or down."""
    hw, sw = 4.0, 1.6
    hl = 4.0
    if up:
        pts = [(cx, y0), (cx + hw, y0 + hl), (cx + sw, y0 + hl), (cx + sw, y1), (cx - sw, y1),
               (cx - sw, y0 + hl), (cx - hw, y0 + hl)]
    else:
        pts = [(cx, y1), (cx + hw, y1 - hl), (cx + sw, y1 - hl), (cx + sw, y0), (cx - sw, y0),
               (cx - sw, y1 - hl), (cx - hw, y1 - hl)]
    c.poly(pts, fill=fill, outline=INK)


def cross(c, x0, y0, x1, y1, fill=RED, t=1.6):
    """A diagonal X of stroke half-width t."""
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    pts = [(x0, y0 + t), (x0 + t, y0), (mx, my - t), (x1 - t, y0), (x1, y0 + t), (mx + t, my),
           (x1, y1 - t), (x1 - t, y1), (mx, my + t), (x0 + t, y1), (x0, y1 - t), (mx - t, my)]
    c.poly(pts, fill=fill, outline=INK)


def curved_arrow(c, cx, cy, r_out, r_in, a0, a1, head_at_end, fill=BLUE):
    """An annulus segment from angle a0 to a1 (degrees, screen y down) with an arrow head."""
    steps = 24
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + r_out * math.cos(a), cy + r_out * math.sin(a)))
        inner.append((cx + r_in * math.cos(a), cy + r_in * math.sin(a)))
    a = math.radians(a1 if head_at_end else a0)
    direction = 1 if (a1 > a0) == head_at_end else -1
    mid_r = (r_out + r_in) / 2
    half = (r_out - r_in) / 2 + 2.6
    px, py = cx + mid_r * math.cos(a), cy + mid_r * math.sin(a)
    # tangent in the direction of travel
    tx, ty = -math.sin(a) * direction, math.cos(a) * direction
    nx, ny = math.cos(a), math.sin(a)
    length = 4.2
    head = [(px + nx * half, py + ny * half), (px + tx * length, py + ty * length),
            (px - nx * half, py - ny * half)]
    body = outer + inner[::-1]
    c.poly(body, fill=fill, outline=INK)
    c.poly(head, fill=fill, outline=INK)
    # hide the seam between body and head
    c.line([(px + nx * (r_out - mid_r - 0.8), py + ny * (r_out - mid_r - 0.8)),
            (px - nx * (r_out - mid_r - 0.8), py - ny * (r_out - mid_r - 0.8))], fill)


def window(c, x0, y0, x1, y1, title=BLUE, body=WHITE):
    c.rect(x0, y0, x1, y1, fill=body, outline=INK)
    c.rect(x0, y0, x1, y0 + 3, fill=title, outline=INK)
    c.rect(x1 - 3, y0 + 1, x1 - 2, y0 + 2, fill=WHITE)


def bricks(c, x0, y0, x1, y1):
    """A wall of bricks, rows of 3 units, staggered."""
    c.rect(x0, y0, x1, y1, fill=MORTAR, outline=INK)
    X0, Y0, X1, Y1 = c.box(x0, y0, x1, y1)
    row_h = 3 if not c.big else 4
    brick_w = 6 if not c.big else 8
    y = Y0 + 1
    row = 0
    while y + row_h - 1 <= Y1:
        off = -(brick_w // 2) if row % 2 else 0
        x = X0 + 1 + off
        while x <= X1 - 1:
            bx0, bx1 = max(x, X0 + 1), min(x + brick_w - 2, X1 - 1)
            if bx1 >= bx0:
                c.d.rectangle([bx0, y, bx1, y + row_h - 2], fill=BRICK)
                c.d.point((bx0, y), fill=ORANGE)
            x += brick_w
        y += row_h
        row += 1


def magnifier(c, x0, y0, d, handle=True):
    """A lens of diameter d at (x0, y0) with its handle to the lower right."""
    x1, y1 = x0 + d - 1, y0 + d - 1
    if handle:
        hx, hy = x1 - d * 0.12, y1 - d * 0.12
        L = d * 0.55
        t = 1.5
        c.poly([(hx - t, hy + t * 0.2), (hx + t * 0.2, hy - t), (hx + L, hy + L - t),
                (hx + L - t, hy + L)], fill=DBROWN, outline=INK)
    c.ellipse(x0, y0, x1, y1, fill=INK)
    c.ellipse(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, fill=LBLUE)
    c.ellipse(x0 + 2.5, y0 + 2.5, x0 + d * 0.45, y0 + d * 0.45, fill=WHITE)


# Letters, drawn pixel by pixel: 5x7 at the small size, 7x9 at the medium one.
GLYPHS = {
    "A": (["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
          ["0011100", "0110110", "1100011", "1100011", "1100011", "1111111", "1100011",
           "1100011", "1100011"]),
    "B": (["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
          ["1111110", "1100011", "1100011", "1100011", "1111110", "1100011", "1100011",
           "1100011", "1111110"]),
    "0": (["111", "101", "101", "101", "111"],
          ["01110", "11011", "11011", "11011", "11011", "11011", "01110"]),
    "1": (["010", "110", "010", "010", "111"],
          ["00110", "01110", "00110", "00110", "00110", "00110", "01111"]),
}


def glyph(c, ch, x0, y0, color):
    rows = GLYPHS[ch][1 if c.big else 0]
    X0, Y0 = c.p(x0, y0)
    for r, row in enumerate(rows):
        for col, bit in enumerate(row):
            if bit == "1":
                c.d.point((X0 + col, Y0 + r), fill=color)


# The 30 images, in strip order.

def new_file(c):
    page(c, 5, 1, 18, 20, fold=5, lines=False)
    # a spark at the top left says "new"
    sx, sy = 5, 5
    c.poly([(sx, sy - 4), (sx + 1, sy - 1), (sx + 4, sy), (sx + 1, sy + 1), (sx, sy + 4),
            (sx - 1, sy + 1), (sx - 4, sy), (sx - 1, sy - 1)], fill=YELLOW, outline=DYELLOW)


def open_file(c):
    c.poly([(1, 5), (2, 4), (7, 4), (9, 6), (17, 6), (17, 18), (1, 18)], fill=DYELLOW, outline=INK)
    c.poly([(4, 10), (21, 10), (17, 18), (1, 18)], fill=YELLOW, outline=INK)
    c.line([(5, 11), (19, 11)], (255, 240, 170))


def save(c):
    floppy(c, 2, 2, 18)


def save_all(c):
    floppy(c, 1, 1, 13, body=DBLUE)
    floppy(c, 8, 8, 13)


def cut(c):
    # blades
    c.poly([(6, 1), (8, 1), (12, 11), (11, 13)], fill=LGREY, outline=INK)
    c.poly([(16, 1), (14, 1), (10, 11), (11, 13)], fill=WHITE, outline=INK)
    c.dot(11, 11, INK)
    # handles
    for x0 in (3, 12):
        c.ellipse(x0, 12, x0 + 7, 19, fill=INK)
        c.ellipse(x0 + 2, 14, x0 + 5, 17, fill=MAGENTA)
    c.line([(9, 13), (10, 12)], RED)
    c.ellipse(4, 13, 9, 18, outline=RED)
    c.ellipse(13, 13, 18, 18, outline=RED)


def copy(c):
    page(c, 2, 1, 13, 15, fold=3)
    page(c, 8, 6, 19, 20, fold=3)


def paste(c):
    c.rect(2, 3, 15, 20, fill=BROWN, outline=INK)
    c.rect(3, 4, 14, 19, fill=(196, 140, 80))
    c.rect(5, 1, 12, 5, fill=LGREY, outline=INK)
    c.rect(7, 1, 10, 2, fill=DGREY)
    page(c, 9, 8, 20, 21, fold=3)


def undo(c):
    curved_arrow(c, 11.5, 13, 8, 4.5, 0, -180, head_at_end=True)


def redo(c):
    curved_arrow(c, 10.5, 13, 8, 4.5, 180, 360, head_at_end=True)


def delete(c):
    cross(c, 3, 3, 18, 18, t=2.2)


def find(c):
    magnifier(c, 2, 2, 12)


def replace(c):
    glyph(c, "A", 1, 1, INK)
    glyph(c, "B", 14, 12, BLUE)
    # a bent arrow leads from the old letter to the new one
    c.poly([(3, 10), (6, 10), (6, 15), (9, 15), (9, 12), (13, 16.5), (9, 21), (9, 18), (3, 18)],
           fill=GREEN, outline=INK)


def toggle_bookmark(c):
    page(c, 3, 1, 16, 20, fold=4)
    ribbon(c, 11, 0, 18, 14)


def prev_bookmark(c):
    ribbon(c, 11, 2, 19, 18)
    arrow_v(c, 5.5, 3, 18, up=True)


def next_bookmark(c):
    ribbon(c, 11, 2, 19, 18)
    arrow_v(c, 5.5, 3, 18, up=False)


def clear_bookmarks(c):
    ribbon(c, 3, 1, 11, 17)
    ribbon(c, 8, 3, 16, 19, fill=LBLUE)
    cross(c, 12, 12, 20, 20, t=1.4)


def output_window(c):
    window(c, 1, 2, 20, 19, body=LGREY)
    c.rect(2, 11, 19, 18, fill=WHITE)
    c.line([(2, 10), (19, 10)], INK)
    c.text_lines(3, 12, 17, 17, color=DGREY)


def panel_window(c):
    window(c, 1, 2, 20, 19)
    c.rect(13, 6, 19, 18, fill=(232, 236, 248))
    c.line([(12, 6), (12, 18)], INK)
    c.text_lines(3, 7, 10, 17)
    # a small tree in the side panel
    X = 14
    for y in (8, 11, 14):
        c.rect(X + 1, y, X + 4, y + 1, fill=BLUE)
    c.line([(X, 8), (X, 15)], DGREY)


def build_project(c):
    bricks(c, 1, 11, 20, 20)
    bricks(c, 1, 7, 13, 11)
    # the next brick on its way down
    c.rect(13, 1, 20, 5, fill=BRICK, outline=INK)
    c.line([(14, 2), (19, 2)], ORANGE)
    for x in (14.5, 18.5):
        c.line([(x, 7), (x, 8)], DGREY)


def rebuild_project(c):
    bricks(c, 1, 1, 14, 14)
    curved_arrow(c, 14.5, 14.5, 6.5, 3.5, 200, 470, head_at_end=True, fill=GREEN)


def run(c):
    c.poly([(5, 2), (18, 11), (5, 20)], fill=GREEN, outline=INK)
    c.line([(6, 4), (6, 17)], LGREEN)


def build_and_run(c):
    bricks(c, 1, 1, 12, 12)
    c.poly([(9, 8), (20, 15), (9, 21)], fill=GREEN, outline=INK)
    c.line([(10, 10), (10, 19)], LGREEN)


def debug_window(c):
    # legs
    for y in (9, 13, 17):
        c.line([(3, y - 1), (7, y)], INK)
        c.line([(19, y - 1), (15, y)], INK)
    # antennae and head
    c.line([(8, 1), (10, 4)], INK)
    c.line([(14, 1), (12, 4)], INK)
    c.ellipse(8, 3, 14, 8, fill=INK)
    # body, wings split by a line, spots
    c.ellipse(5, 6, 17, 21, fill=RED, outline=INK)
    c.line([(11, 7), (11, 20)], INK)
    for x, y in ((7.5, 10), (13.5, 10), (8, 15), (13, 15)):
        c.ellipse(x, y, x + 1.5, y + 1.5, fill=INK)


def resource_editor(c):
    window(c, 1, 1, 18, 16, body=LGREY)
    c.rect(3, 7, 7, 9, fill=WHITE, outline=INK)  # check box
    c.line([(4, 8), (5, 9), (7, 6)], DGREEN)
    c.rect(9, 7, 16, 9, fill=WHITE, outline=DGREY)  # edit field
    c.rect(9, 12, 16, 14, fill=LGREY, outline=INK)  # button
    c.line([(10, 12), (15, 12)], WHITE)
    # pencil
    c.poly([(20, 10), (22, 12), (13, 21), (10, 21), (10, 19)], fill=YELLOW, outline=INK)
    c.poly([(10, 19), (12, 21), (10, 21)], fill=DBROWN)


def bitmasks(c):
    c.rect(1, 2, 20, 19, fill=WHITE, outline=INK)
    c.rect(2, 3, 19, 5, fill=LBLUE)
    X0, Y0, X1, Y1 = c.box(2, 7, 19, 18)
    gw, gh = len(GLYPHS["0"][1 if c.big else 0][0]), len(GLYPHS["0"][1 if c.big else 0])
    step = gw + 1
    left = X0 + ((X1 - X0 + 1) - (4 * step - 1)) // 2
    gap = (Y1 - Y0 + 1 - 2 * gh) // 3
    for r, bits in enumerate(("1011", "0110")):
        y = Y0 + gap + r * (gh + gap)
        for i, b in enumerate(bits):
            rows = GLYPHS[b][1 if c.big else 0]
            color = DBLUE if b == "1" else GREY
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        c.d.point((left + i * step + gx, y + gy), fill=color)


def ascii_table(c):
    c.rect(1, 1, 20, 20, fill=WHITE, outline=INK)
    c.rect(2, 2, 19, 5, fill=LBLUE)
    c.line([(1, 6), (20, 6)], INK)
    c.line([(8, 7), (8, 20)], GREY)
    for y in (11, 15):
        c.line([(2, y), (19, y)], GREY)
    c.text_lines(3, 8, 6, 19, color=DGREY, ragged=False)
    glyph(c, "A", 11, 8.5, DBLUE)


def calculator(c):
    c.rect(3, 1, 18, 20, fill=GREY, outline=INK)
    c.rect(5, 3, 16, 7, fill=LCD, outline=INK)
    c.line([(12, 5), (15, 5)], DGREEN)
    X0, Y0, X1, Y1 = c.box(5, 9, 16, 18)
    cols, rows = (3, 3) if not c.big else (4, 4)
    kw = (X1 - X0 + 2) // cols
    kh = (Y1 - Y0 + 2) // rows
    for r in range(rows):
        for col in range(cols):
            x, y = X0 + col * kw, Y0 + r * kh
            color = ORANGE if (col == cols - 1 and r == rows - 1) else WHITE
            c.d.rectangle([x, y, x + kw - 2, y + kh - 2], fill=color, outline=INK)


def colour_picker(c):
    c.ellipse(1, 3, 20, 19, fill=(236, 208, 160), outline=INK)
    c.ellipse(12, 12, 15, 15, fill=MAGENTA, outline=INK)
    for (x, y, color) in ((4, 7, RED), (8, 5, YELLOW), (13, 6, GREEN), (16, 9, BLUE),
                          (5, 12, CYAN)):
        c.ellipse(x, y, x + 2.5, y + 2.5, fill=color, outline=INK)


def console(c):
    c.rect(1, 2, 20, 19, fill=(16, 16, 16), outline=INK)
    c.rect(1, 2, 20, 5, fill=DGREY, outline=INK)
    c.line([(4, 9), (7, 12), (4, 15)], LGREEN, width=1)
    c.line([(9, 15), (13, 15)], LGREEN)
    if c.big:
        c.line([(4, 9.7), (7, 12.7), (4, 15.7)], LGREEN)


def about(c):
    c.ellipse(1, 1, 20, 20, fill=BLUE, outline=INK)
    c.ellipse(3, 3, 11, 11, fill=(56, 120, 232))
    c.rect(9, 5, 12, 7, fill=WHITE)
    c.rect(9, 9, 12, 16, fill=WHITE)
    c.rect(8, 9, 9, 9, fill=WHITE)
    c.rect(8, 16, 13, 16, fill=WHITE)


ICONS = [new_file, open_file, save, save_all, cut, copy, paste, undo, redo, delete, find,
         replace, toggle_bookmark, prev_bookmark, next_bookmark, clear_bookmarks, output_window,
         panel_window, build_project, rebuild_project, run, build_and_run, debug_window,
         resource_editor, bitmasks, ascii_table, calculator, colour_picker, console, about]


# States and strips.

def hot(rgb):
    return tuple(min(254, int(v + (255 - v) * 0.28)) for v in rgb)


def disabled(rgb):
    lum = 0.30 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]
    g = int(round(132 + lum * 0.42))
    return (g, g, g)


def restate(img, fn):
    out = img.copy()
    px = out.load()
    for y in range(out.height):
        for x in range(out.width):
            if px[x, y] != MAGENTA:
                px[x, y] = fn(px[x, y])
    return out


def strip(size):
    img = Image.new("RGB", (size * len(ICONS), size), MAGENTA)
    for i, draw in enumerate(ICONS):
        icon = Icon(size)
        draw(icon)
        img.paste(icon.img, (i * size, 0))
    return img


def to_palette(img):
    """An exact palette image: every colour of the strip (magenta included) kept as it is."""
    colours = img.getcolors(maxcolors=256)
    if colours is None:
        raise SystemExit("a strip has more than 256 colours")
    palette = [MAGENTA] + sorted({c for _, c in colours} - {MAGENTA})
    index = {c: i for i, c in enumerate(palette)}
    out = Image.new("P", img.size)
    out.putpalette([v for c in palette for v in c] + [0] * (3 * (256 - len(palette))))
    out.putdata([index[c] for c in img.getdata()])
    return out


def write_gif(img, name):
    to_palette(img).save(os.path.join(OUT, name + ".gif"), "GIF", optimize=False)


# The about picture.

ABOUT_W, ABOUT_H = 450, 190
FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def about_picture():
    s = 2  # drawn at twice the size, then reduced, for smooth edges
    w, h = ABOUT_W * s, ABOUT_H * s
    img = Image.new("RGB", (w, h))
    px = img.load()
    top, bottom = (10, 22, 48), (8, 70, 96)
    for y in range(h):
        for x in range(w):
            t = min(1.0, max(0.0, 0.65 * y / h + 0.35 * x / w))
            px[x, y] = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    d = ImageDraw.Draw(img, "RGBA")
    # Rings, off to the right.
    cx, cy = int(w * 0.80), int(h * 0.55)
    for i, r in enumerate(range(40 * s, 260 * s, 18 * s)):
        alpha = max(18, 90 - i * 7)
        d.ellipse([cx - r, cy - r, cx + r, cy + r], outline=(102, 238, 255, alpha), width=2 * s)
    # A field of small squares, like bits, fading to the left.
    for row in range(6):
        for col in range(18):
            x = w - (col + 1) * 15 * s
            y = h - (row + 1) * 15 * s
            on = (row * 7 + col * 3 + row * col) % 5 < 2
            a = int(110 * (1 - col / 18.0))
            if a <= 0:
                continue
            fill = (102, 238, 255, a) if on else (255, 255, 255, a // 4)
            d.rectangle([x, y, x + 9 * s, y + 9 * s], fill=fill)
    # Name and line.
    font = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf"), 86 * s)
    small = ImageFont.truetype(os.path.join(FONT_DIR, "DejaVuSans.ttf"), 15 * s)
    x, y = 34 * s, 34 * s
    spacing = 6 * s
    for ch in "TESK":
        d.text((x + 3 * s, y + 3 * s), ch, font=font, fill=(0, 0, 0, 110))
        d.text((x, y), ch, font=font, fill=(255, 255, 255, 255))
        x += int(d.textlength(ch, font=font)) + spacing
    d.rectangle([36 * s, 132 * s, 36 * s + (x - 38 * s), 134 * s], fill=(102, 238, 255, 230))
    d.text((36 * s, 142 * s), "HLA development environment", font=small,
           fill=(210, 236, 245, 255))
    return img.resize((ABOUT_W, ABOUT_H), Image.LANCZOS)


def main():
    os.makedirs(OUT, exist_ok=True)
    for size, name in ((22, "TBR_SMALL"), (30, "TBR_MEDIUM")):
        normal = strip(size)
        write_gif(normal, name)
        write_gif(restate(normal, hot), name + "_H")
        write_gif(restate(normal, disabled), name + "_D")
    about_picture().save(os.path.join(OUT, "IDB_ABOUTJPG.jpg"), "JPEG", quality=90,
                         optimize=True)


if __name__ == "__main__":
    main()
