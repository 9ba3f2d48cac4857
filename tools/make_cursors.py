#!/usr/bin/env python3
"""Writes the two splitter cursors (resources/split_h.cur, resources/split_v.cur): a double
arrow across a double bar, black with a white outline, 32x32 monochrome."""
import os
import struct

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")


def shape_ns():
    """Cells of the up/down arrow with two bars, as (x, y) -> 'b'lack; the outline is added."""
    black = set()
    cx = 15
    for y in range(4, 28):  # shaft
        black.add((cx, y))
    for i in range(5):  # heads
        for x in range(cx - i, cx + i + 1):
            black.add((x, 4 + i))
            black.add((x, 27 - i))
    for x in range(7, 24):  # the bars
        black.add((x, 14))
        black.add((x, 17))
    return black


def outline(black):
    white = set()
    for (x, y) in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    white.add(p)
    return white


def cursor_bytes(black, hotspot):
    white = outline(black)
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):  # bottom-up
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if (x, y) in white:
                xor_bits |= bit
            elif (x, y) not in black:
                and_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    return directory + entry + image


def main():
    ns = shape_ns()
    we = {(y, x) for (x, y) in ns}
    with open(os.path.join(OUT, "split_h.cur"), "wb") as f:
        f.write(cursor_bytes(ns, (15, 15)))
    with open(os.path.join(OUT, "split_v.cur"), "wb") as f:
        f.write(cursor_bytes(we, (15, 15)))


if __name__ == "__main__":
    main()
