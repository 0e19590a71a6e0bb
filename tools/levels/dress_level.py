#!/usr/bin/env python3
"""Dresses a level file with scenery: a grass ground under everything, a sandy patch under each
building plot, a hedge with lamps along the walkable ground's edge, and trees, bushes, rocks and flowers
around the town, never on a walkable area or a building plot. The scenery lives in one child object named "Scenery", which is replaced on every
run, so the rest of the file is left as it was. Placement is seeded by the file name: running it twice
gives the same town.

    python3 tools/levels/dress_level.py assets/levels/level_0.json [--seed N]
"""

import argparse
import json
import math
import random
import sys
import zlib


def mat(name):
    return {"asset": f"materials/{name}.json"}


def mesh(name, material, position, scale=(1, 1, 1), rotation_y=0.0, label=None):
    return {
        "name": label or name,
        "transform": {"position": [round(v, 3) for v in position], "rotation": [0, round(rotation_y, 1), 0],
                      "scale": [round(v, 3) for v in scale]},
        "components": [{"type": "MeshRenderer", "fields": {"mesh": name, "material": mat(material)}}],
    }


def plot_ids(level):
    """The ids of the building plots (the walkable areas named in the building table)."""
    ids = set()
    for component in level.get("components", []):
        if component["type"] == "Level":
            for entry in component.get("fields", {}).get("buildings", []):
                ref = entry.get("bounds", {}).get("ref")
                if ref:
                    ids.add(ref)
    return ids


def boxes_of(level, only=None):
    """Walkable areas as (centre x, centre z, half x, half z); `only` limits them to these ids."""
    out = []
    for child in level.get("children", []):
        if only is not None and child.get("id") not in only:
            continue
        position = child.get("transform", {}).get("position", [0, 0, 0])
        for component in child.get("components", []):
            if component["type"] != "BoundsData":
                continue
            bounds = component.get("fields", {}).get("_localBounds", {"center": [0, 0, 0], "size": [10, 0, 10]})
            cx = position[0] + bounds["center"][0]
            cz = position[2] + bounds["center"][2]
            out.append((cx, cz, bounds["size"][0] / 2, bounds["size"][2] / 2))
    return out


def dress(path, seed):
    with open(path) as f:
        level = json.load(f)
    areas = boxes_of(level)
    if not areas:
        sys.exit(f"{path}: no walkable areas (BoundsData) to dress around")
    rng = random.Random(seed if seed is not None else zlib.crc32(path.encode()))
    x0 = min(a[0] - a[2] for a in areas)
    x1 = max(a[0] + a[2] for a in areas)
    z0 = min(a[1] - a[3] for a in areas)
    z1 = max(a[1] + a[3] for a in areas)
    margin = 14.0
    children = []
    # The ground: the unit plane is 10 x 10 m.
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    sx, sz = (x1 - x0 + 2 * margin) / 10, (z1 - z0 + 2 * margin + 40) / 10
    children.append(mesh("Plane", "grass", (cx, 0, cz + 10), (sx, 1, sz), label="Ground"))
    # A sandy patch under every building plot.
    for (ax, az, hx, hz) in boxes_of(level, plot_ids(level)):
        children.append(mesh("Cube", "path", (ax, -0.04, az), (hx * 2 + 1.0, 0.1, hz * 2 + 1.0), label="Plot patch"))

    placed = []

    def free(x, z, clearance):
        return all(abs(x - ax) > hx + clearance or abs(z - az) > hz + clearance for (ax, az, hx, hz) in areas)

    # A hedge with the odd lamp along the outer edge of the walkable ground, so the player sees where
    # the town ends.
    step = 1.6
    for (ax, az, hx, hz) in areas:
        for side in range(4):
            n = int((2 * (hx if side < 2 else hz)) / step) + 1
            for i in range(n):
                t = -1 + 2 * i / max(n - 1, 1)
                if side < 2:
                    x, z = ax + t * hx, az + (hz + 0.9) * (1 if side == 0 else -1)
                else:
                    x, z = ax + (hx + 0.9) * (1 if side == 2 else -1), az + t * hz
                if not free(x, z, 0.2):
                    continue
                if i % 6 == 3:
                    children.append(mesh("Lamp", "painted", (x, 0, z), label="Lamp"))
                else:
                    s = rng.uniform(0.75, 0.95)
                    children.append(mesh("Bush", "painted", (x, 0, z), (s, s, s), rng.uniform(0, 360), label="Hedge"))
                placed.append((x, z))

    # A ring of trees and bushes around the town, counted apart from the hedge (a long, narrow town
    # has as much hedge as it has room for trees).
    kinds = [("Tree", 0.35), ("PineTree", 0.25), ("Bush", 0.2), ("Rock", 0.1), ("Flowers", 0.1)]
    tries = 0
    trees = 0
    target = int((x1 - x0 + z1 - z0) * 1.2)
    while trees < target and tries < target * 40:
        tries += 1
        x = rng.uniform(x0 - margin, x1 + margin)
        z = rng.uniform(z0 - margin, z1 + margin)
        if not free(x, z, 1.2):
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < 2.2 ** 2 for (px, pz) in placed):
            continue
        r = rng.random()
        for name, weight in kinds:
            r -= weight
            if r <= 0:
                break
        s = rng.uniform(0.8, 1.25)
        children.append(mesh(name, "painted", (x, 0, z), (s, s, s), rng.uniform(0, 360)))
        placed.append((x, z))
        trees += 1
    scenery = {"id": "scenery", "name": "Scenery", "children": children}
    level["children"] = [c for c in level.get("children", []) if c.get("id") != "scenery"] + [scenery]
    with open(path, "w") as f:
        json.dump(level, f, indent=1)
        f.write("\n")
    print(f"{path}: {len(children)} scenery objects")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("levels", nargs="+")
    parser.add_argument("--seed", type=int)
    args = parser.parse_args()
    for path in args.levels:
        dress(path, args.seed)


if __name__ == "__main__":
    main()
