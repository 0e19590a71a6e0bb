#!/usr/bin/env python3
"""Draws the page's app icons (the home-screen picture when the page is installed): a cottage with a
red roof and the sun over the town's mown grass, in the game's own colours. The icons are "maskable":
the grass fills the whole square, and the cottage and the sun stay inside the middle circle (radius
0.4 of the side) that every launcher's mask keeps. Written as PNG with zlib alone, 3x3 supersampled.

    python3 tools/art/make_app_icons.py app/web        (writes icon-192.png and icon-512.png)
"""

import os
import sys

from png_file import write_png

SIZES = (192, 512)
SS = 3  # samples per pixel along each axis
SAFE_RADIUS = 0.4  # of the side: what a maskable icon keeps whatever the launcher's shape

# Colours from the game's screen: the grass's two mown shades, the panels' cream, the roof, the door,
# the gold of the money.
GRASS_LIGHT = (0x90, 0xD0, 0x70)
GRASS_DARK = (0x80, 0xC0, 0x68)
CREAM = (0xF8, 0xF0, 0xE0)
ROOF = (0xD2, 0x55, 0x3C)
DOOR = (0x8A, 0x5A, 0x3B)
GOLD = (0xF4, 0xC5, 0x42)


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def colour_at(x, y):
    """The picture at (x, y), both in [0, 1], y downwards: the topmost shape wins."""
    if (x - 0.66) ** 2 + (y - 0.33) ** 2 <= 0.06 ** 2:
        return GOLD
    if 0.45 <= x <= 0.55 and 0.60 <= y <= 0.76:
        return DOOR
    if in_triangle(x, y, (0.29, 0.51), (0.50, 0.31), (0.71, 0.51)):
        return ROOF
    if 0.32 <= x <= 0.68 and 0.49 <= y <= 0.76:
        return CREAM
    return GRASS_LIGHT if int(y * 8) % 2 == 0 else GRASS_DARK


def draw(size):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour_at((px + (sx + 0.5) / SS) / size, (py + (sy + 0.5) / SS) / size)
                    total[0] += c[0]
                    total[1] += c[1]
                    total[2] += c[2]
            row.extend(round(t / (SS * SS)) for t in total)
        rows.append(row)
    return rows


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: make_app_icons.py <existing output folder>")
    for size in SIZES:
        path = os.path.join(sys.argv[1], "icon-%d.png" % size)
        write_png(path, size, draw(size), alpha=False)
        print("wrote", path)


if __name__ == "__main__":
    main()
