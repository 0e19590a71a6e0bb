#!/usr/bin/env python3
"""Draws the pictures of the game's small effects: the win screen's light rays (soft white wedges that
fade out from the centre), the coin that money flights carry to the counter, the win screen's badge
of the finished town (a white house on gold) and the round band of the finish's glow. Written as PNG
with zlib alone, like the trade pictures.

    python3 tools/art/make_effect_sprites.py assets/textures
"""

import math
import sys

from png_file import write_png


def render(size, shade, ss=3):
    """shade(x, y) -> (r, g, b, a) on a 0..1 square, y down; averaged over ss x ss samples a pixel."""
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    r, g, b, a = shade((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            if acc[3] > 0:
                row += [int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(acc[3] / (ss * ss))]
            else:
                row += [0, 0, 0, 0]
        pixels.append(row)
    return pixels


RAYS = 12


def rays(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy) * 2.0
    if r >= 1.0:
        return (255, 255, 255, 0)
    # Each ray a wedge with soft sides, half of every turn lit.
    phase = (math.atan2(dy, dx) / (2 * math.pi) * RAYS) % 1.0
    wedge = max(0.0, 1.0 - abs(phase - 0.5) * 2.4)
    wedge = wedge * wedge * (3 - 2 * wedge)
    fade = (1.0 - r) ** 1.4
    glow = 0.35 * max(0.0, 1.0 - r * 2.2)  # a soft heart so the rays meet in light
    return (255, 250, 225, 255 * min(1.0, wedge * fade + glow))


def coin(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.47:
        return (0, 0, 0, 0)
    if r > 0.4:
        return (196, 122, 10, 255)  # rim
    # The face, lit from the top left, with a raised inner ring.
    light = 0.5 - (dx + dy) * 0.6
    base = (255, 200 + int(30 * light), 40 + int(50 * light))
    if 0.27 < r < 0.31:
        return (214, 145, 18, 255)
    if -0.16 < dx < -0.06 and -0.2 < dy < -0.1 and r < 0.3:
        return (255, 246, 200, 255)  # a glint
    return base + (255,)


def inside_house(x, y):
    # Walls, a pitched roof and a door, on 0..1 with y down.
    walls = 0.3 <= x <= 0.7 and 0.47 <= y <= 0.74
    roof = y >= 0.24 and y <= 0.5 and abs(x - 0.5) <= (y - 0.24) * 1.0
    door = 0.45 <= x <= 0.55 and 0.6 <= y <= 0.74
    chimney = 0.6 <= x <= 0.66 and 0.27 <= y <= 0.4
    return (walls or roof or chimney) and not door


def town(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if r > 0.47:
        return (0, 0, 0, 0)
    if r > 0.41 or inside_house(x, y):
        return (255, 255, 255, 255)
    return (226, 168, 20, 255)


def finish_ring(x, y):
    # The finish's glow: a round band around the pad (the sprite shader cuts at half alpha, so the
    # band's edges are its shape), brightest at its inner edge.
    r = math.hypot(x - 0.5, y - 0.5) * 2.0
    if r < 0.62 or r > 0.98:
        return (255, 255, 255, 0)
    t = (r - 0.62) / 0.36
    v = int(255 * (1.0 - 0.45 * t))
    return (v, v, v, 255)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "assets/textures"
    for name, size, shade in (("win_rays", 256, rays), ("coin", 64, coin), ("town_badge", 128, town),
                              ("finish_ring", 128, finish_ring)):
        write_png(f"{out}/{name}.png", size, render(size, shade), alpha=True)
        print(f"{out}/{name}.png")


if __name__ == "__main__":
    main()
