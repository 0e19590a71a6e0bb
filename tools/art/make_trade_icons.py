#!/usr/bin/env python3
"""Draws the trade pictures (the leader's sign and the HUD icon): a round badge in the trade's colour
with a white symbol — a hard hat, a chef's hat, a cross, a sprout — and the finish's badge, a
chequered flag on gold. Shapes are drawn with 4x4
supersampling and written as PNG with zlib alone, so no image library is needed.

    python3 tools/art/make_trade_icons.py assets/textures
"""

import math
import sys

from png_file import write_png

SIZE = 128
SS = 4  # samples per pixel along each axis


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def half_disc(cx, cy, r):  # the upper half (y grows downwards)
    return lambda x, y: y <= cy and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def leaf(cx, cy, length, width, angle):
    c, s = math.cos(angle), math.sin(angle)
    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return 0 <= u <= length and abs(v) <= width * math.sin(math.pi * u / length)
    return inside


# Symbols on a 0..1 square, y down.
SYMBOLS = {
    "builder": union(half_disc(0.5, 0.62, 0.26), rect(0.16, 0.6, 0.84, 0.7), rect(0.46, 0.34, 0.54, 0.62)),
    "cook": union(circle(0.36, 0.4, 0.13), circle(0.5, 0.33, 0.15), circle(0.64, 0.4, 0.13),
                  rect(0.33, 0.42, 0.67, 0.66), rect(0.3, 0.66, 0.7, 0.74)),
    "medic": union(rect(0.4, 0.22, 0.6, 0.78), rect(0.22, 0.4, 0.78, 0.6)),
    "farmer": union(rect(0.475, 0.36, 0.525, 0.7), leaf(0.5, 0.62, 0.32, 0.12, math.radians(-150)),
                    leaf(0.5, 0.62, 0.32, 0.12, math.radians(-30)), leaf(0.5, 0.4, 0.2, 0.07, math.radians(-90)),
                    ellipse(0.5, 0.72, 0.22, 0.06)),
}


def chequered_flag():
    pole = rect(0.3, 0.2, 0.36, 0.8)
    cloth = rect(0.36, 0.22, 0.74, 0.52)
    # Every other square of a 4 x 3 grid is left in the badge's colour.
    def chequer(x, y):
        return (int((x - 0.36) / 0.095) + int((y - 0.22) / 0.1)) % 2 == 0
    return union(pole, lambda x, y: cloth(x, y) and chequer(x, y))


SYMBOLS["finish"] = chequered_flag()
COLOURS = {"builder": (242, 160, 7), "cook": (229, 72, 77), "medic": (63, 167, 214), "farmer": (89, 205, 144),
           "finish": (226, 168, 20)}


def draw(symbol, colour):
    badge = circle(0.5, 0.5, 0.47)
    inner = circle(0.5, 0.5, 0.41)
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / SIZE
                    y = (py + (sy + 0.5) / SS) / SIZE
                    if not badge(x, y):
                        continue
                    if not inner(x, y) or symbol(x, y):
                        c = (255, 255, 255)
                    else:
                        c = colour
                    acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 255
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                k = acc[3] / 255
                row += [int(acc[0] / k), int(acc[1] / k), int(acc[2] / k), int(a)]
            else:
                row += [0, 0, 0, 0]
        pixels.append(row)
    return pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/textures"
    for trade, symbol in SYMBOLS.items():
        write_png(f"{out}/{trade}_sign.png", SIZE, draw(symbol, COLOURS[trade]), alpha=True)
        print(f"{out}/{trade}_sign.png")


if __name__ == "__main__":
    main()
