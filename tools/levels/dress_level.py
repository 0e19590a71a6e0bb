#!/usr/bin/env python3
"""Dresses a level file with scenery, so that a walk across town shows that one moves:

- a grass ground under everything (its material draws mown stripes and tufts fixed in the world);
- a paved yard round each building plot, wide enough for its pickup zones;
- paths that join the start, the yards and the finish the way a player walks them (a tree over the
  shortest axis-aligned links), and the finish car's road out of town;
- props along the paths (lamps, benches, flower beds, bushes) and in the lawns between them (flower
  beds, bushes, rocks, fenced gardens, trees);
- a hedge with the odd lamp along the walkable ground's edge, and trees and bushes around the town.

Scenery is only meshes: no collider, trigger or walkable area, so the crowd, the tasks and the triggers
are the same with or without it. A tall prop is never placed where it would stand between the camera
(behind and above the leader, looking down at about 48 degrees) and a leader on a path, at a pickup
zone or at the finish. Everything lives in one child object named "Scenery", replaced on every run, so
the rest of the file is left as it was. Placement is seeded by the file name: running it twice gives
the same town.

    python3 tools/levels/dress_level.py assets/levels/level_0.json [--seed N]
"""

import argparse
import json
import math
import os
import random
import sys
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

PATH_WIDTH = 2.4
ROAD_WIDTH = 3.0
YARD_HALF = 6.5          # the pickup zones stand 4.5 m from a building's centre, 1.4 m across
PATH_TOP = 0.012         # paths, then yards just above them; pickup zones and the finish lie at 0.03
YARD_TOP = 0.02
SLAB = 0.1               # thickness of the path and yard slabs

# Prop meshes: (height, crown radius) for the view check; props under 1.2 m never hide the leader.
TALL = {"Tree": (3.6, 1.0), "PineTree": (3.6, 1.0), "Lamp": (3.3, 0.3)}
CAMERA_SLOPE = 1.05      # camera height over distance behind the leader (11 m over 9.5 m, less a torso)


def mat(name):
    return {"asset": f"materials/{name}.json"}


def mesh(name, material, position, scale=(1, 1, 1), rotation_y=0.0, label=None):
    return {
        "name": label or name,
        "transform": {"position": [round(v, 3) for v in position], "rotation": [0, round(rotation_y, 1), 0],
                      "scale": [round(v, 3) for v in scale]},
        "components": [{"type": "MeshRenderer", "fields": {"mesh": name, "material": mat(material)}}],
    }


def slab(material, x0, z0, x1, z1, top, label):
    """A flat slab over [x0, x1] x [z0, z1] whose upper face is at `top` (the unit cube is centred)."""
    return mesh("Cube", material, ((x0 + x1) / 2, top - SLAB / 2, (z0 + z1) / 2), (x1 - x0, SLAB, z1 - z0), label=label)


class Level:
    """What the scenery is placed around, read from the level file."""

    def __init__(self, doc):
        self.doc = doc
        self.objects = {}
        for child in doc.get("children", []):
            if "id" in child:
                self.objects[child["id"]] = child
        fields = next(c for c in doc["components"] if c["type"] == "Level")["fields"]
        self.fields = fields
        self.areas = []
        for child in doc.get("children", []):
            for component in child.get("components", []):
                if component["type"] == "BoundsData":
                    x, _, z = self.position(child)
                    b = component.get("fields", {}).get("_localBounds", {"center": [0, 0, 0], "size": [10, 0, 10]})
                    self.areas.append((x + b["center"][0], z + b["center"][2], b["size"][0] / 2, b["size"][2] / 2))
        self.start = self.position(self.objects[fields["playerStartPoint"]["ref"]])
        self.buildings = []  # (x, z, zones)
        for entry in fields.get("buildings", []):
            building = self.objects[entry["building"]["ref"]]
            x, _, z = self.position(building)
            self.buildings.append((x, z, self.zones(building, x, z)))
        finish = self.objects[fields["finishView"]["ref"]]
        self.finish = self.position(finish)
        parts = {c.get("id"): self.position(c) for c in finish.get("children", [])}
        fx, _, fz = self.finish
        self.finish_button = (fx + parts.get("finishButton", (0, 0, 0))[0], fz + parts.get("finishButton", (0, 0, 0))[2])
        self.car_stand = (fx + parts.get("buyAnchor", (0, 0, 0))[0], fz + parts.get("buyAnchor", (0, 0, 0))[2])
        self.road_end = (fx + parts.get("rideTarget", (0, 0, 0))[0], fz + parts.get("rideTarget", (0, 0, 0))[2])

    @staticmethod
    def position(obj):
        p = obj.get("transform", {}).get("position", [0, 0, 0])
        return (p[0], p[1], p[2])

    @staticmethod
    def stage_chain(template_path):
        """The stage templates from this one through its successors."""
        seen = []
        while template_path and template_path not in seen:
            seen.append(template_path)
            with open(os.path.join(ASSETS, template_path)) as f:
                stage = json.load(f)
            fields = next((c["fields"] for c in stage.get("components", []) if c["type"] == "Building"), {})
            template_path = fields.get("_nextLevelBuilding", {}).get("template")
            yield fields

    def zones(self, building, x, z):
        """Where any stage of this building puts its pickup zones: a ring round the centre, the first
        on the +x side (as the building lays them out)."""
        template = building.get("template")
        if not template:
            plot = next((c for c in building.get("components", []) if c["type"] == "LandBuyArea"), None)
            template = plot and plot["fields"].get("buildingTemplate", {}).get("template")
        out = []
        for fields in self.stage_chain(template) if template else []:
            n = len(fields.get("_workers", []))
            radius = fields.get("_colorChangerDist", 1.5) + 3.0
            for i in range(n):
                a = math.radians(i * 360.0 / n + 90.0)
                out.append((x + math.sin(a) * radius, z + math.cos(a) * radius))
        return out

    def walkable(self, x, z, inset=0.0):
        return any(abs(x - ax) <= hx - inset and abs(z - az) <= hz - inset for (ax, az, hx, hz) in self.areas)


def path_network(level):
    """Axis-aligned path segments (x0, z0, x1, z1) joining the start, every yard and the finish: a
    spanning tree over the shortest links, each link an L that turns where the ground is walkable."""
    nodes = [(level.start[0], level.start[2])] + [(x, z) for (x, z, _) in level.buildings] + [level.finish_button]
    joined = [0]
    segments = []
    while len(joined) < len(nodes):
        best = None
        for i in joined:
            for j in range(len(nodes)):
                if j in joined:
                    continue
                d = abs(nodes[i][0] - nodes[j][0]) + abs(nodes[i][1] - nodes[j][1])
                if best is None or d < best[0]:
                    best = (d, i, j)
        _, i, j = best
        (ax, az), (bx, bz) = nodes[i], nodes[j]
        # Up the town first (along z), then across, unless that corner is off the walkable ground.
        corner = (ax, bz) if level.walkable(ax, bz) else (bx, az)
        for (p, q) in (((ax, az), corner), (corner, (bx, bz))):
            if p != q:
                segments.append((min(p[0], q[0]), min(p[1], q[1]), max(p[0], q[0]), max(p[1], q[1])))
        joined.append(j)
    return segments


def samples_along(segments, step=0.5):
    for (x0, z0, x1, z1) in segments:
        n = max(1, int(max(x1 - x0, z1 - z0) / step))
        for k in range(n + 1):
            t = k / n
            yield (x0 + (x1 - x0) * t, z0 + (z1 - z0) * t)


def dress(path, seed):
    with open(path) as f:
        doc = json.load(f)
    level = Level(doc)
    if not level.areas:
        sys.exit(f"{path}: no walkable areas (BoundsData) to dress around")
    rng = random.Random(seed if seed is not None else zlib.crc32(os.path.basename(path).encode()))
    x0 = min(a[0] - a[2] for a in level.areas)
    x1 = max(a[0] + a[2] for a in level.areas)
    z0 = min(a[1] - a[3] for a in level.areas)
    z1 = max(a[1] + a[3] for a in level.areas)
    margin = 14.0
    children = []

    # The ground: the unit plane is 10 x 10 m; it reaches past the end of the car's road.
    far_z = max(z1, level.road_end[1]) + margin
    children.append(mesh("Plane", "grass", ((x0 + x1) / 2, 0, (z0 - margin + far_z) / 2),
                         ((x1 - x0 + 2 * margin) / 10, 1, (far_z - z0 + margin) / 10), label="Ground"))

    # Yards, paths and the car's road.
    yards = [(x - YARD_HALF, z - YARD_HALF, x + YARD_HALF, z + YARD_HALF) for (x, z, _) in level.buildings]
    for (a, b, c, d) in yards:
        children.append(slab("paving", a, b, c, d, YARD_TOP, "Yard"))
    segments = path_network(level)
    h = PATH_WIDTH / 2
    for (a, b, c, d) in segments:
        children.append(slab("path", a - h, b - h, c + h, d + h, PATH_TOP, "Path"))
    sx, sz = level.start[0], level.start[2]
    children.append(slab("paving", sx - 2.5, sz - 2.5, sx + 2.5, sz + 2.5, YARD_TOP, "Start square"))
    fx, fz = level.finish_button
    children.append(slab("paving", fx - 2.5, fz - 2.5, fx + 2.5, fz + 2.5, YARD_TOP, "Finish square"))
    rx = (level.car_stand[0] + level.road_end[0]) / 2
    road = (rx - ROAD_WIDTH / 2, level.car_stand[1] - ROAD_WIDTH / 2, rx + ROAD_WIDTH / 2, level.road_end[1] + 6)
    children.append(slab("path", *road, PATH_TOP, "Road"))

    # Where the leader walks: the paths, the pickup zones and the finish. A tall prop must not hide it.
    walk = list(samples_along(segments))
    for (x, z, zones) in level.buildings:
        walk += zones
    walk.append(level.finish_button)

    def hides(name, px, pz):
        if name not in TALL:
            return False
        height, radius = TALL[name]
        reach = (height - 1.0) / CAMERA_SLOPE + radius
        return any(abs(qx - px) < radius + 0.5 and -0.5 < qz - pz < reach for (qx, qz) in walk)

    # Ground kept clear: paths, yards, squares and the road, with some room.
    clear = [(a - h, b - h, c + h, d + h) for (a, b, c, d) in segments] + yards + [road]
    clear += [(sx - 3, sz - 3, sx + 3, sz + 3), (fx - 3, fz - 3, fx + 3, fz + 3)]

    def free(x, z, room):
        return all(not (a - room < x < c + room and b - room < z < d + room) for (a, b, c, d) in clear)

    placed = []

    def spaced(x, z, gap):
        return all((x - px) ** 2 + (z - pz) ** 2 >= gap * gap for (px, pz) in placed)

    def put(name, x, z, scale=1.0, yaw=None, material="painted", label=None):
        yaw = rng.uniform(0, 360) if yaw is None else yaw
        children.append(mesh(name, material, (x, 0, z), (scale, scale, scale), yaw, label))
        placed.append((x, z))

    # Along the paths, every 4 m on alternate sides: lamps, a bench facing the path now and then,
    # and flower beds and bushes between them.
    for (a, b, c, d) in segments:
        along_z = (c - a) < (d - b)
        length = max(c - a, d - b)
        count = int(length / 4)
        for k in range(1, count):
            t = k / count
            px, pz = a + (c - a) * t, b + (d - b) * t
            side = 1 if k % 2 else -1
            ox, oz = (side, 0) if along_z else (0, side)
            kind = k % 6
            if kind in (1, 4):
                lx, lz = px + ox * (h + 0.8), pz + oz * (h + 0.8)
                if free(lx, lz, 0.3) and spaced(lx, lz, 2.0) and not hides("Lamp", lx, lz):
                    put("Lamp", lx, lz, yaw=0, label="Lamp")
            elif kind == 3:
                bx, bz = px + ox * (h + 1.0), pz + oz * (h + 1.0)
                if free(bx, bz, 0.4) and spaced(bx, bz, 2.0):
                    put("Bench", bx, bz, yaw=math.degrees(math.atan2(-ox, -oz)), label="Bench")
            else:
                fx2, fz2 = px + ox * (h + 1.1), pz + oz * (h + 1.1)
                if free(fx2, fz2, 0.5) and spaced(fx2, fz2, 1.8):
                    put("Flowers" if kind == 2 else "Bush", fx2, fz2, rng.uniform(0.8, 1.1), label="Verge")

    # Each yard's corners: flower beds, and a lamp on the two far corners.
    for (bx, bz, zones) in level.buildings:
        for (cx, cz) in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            x, z = bx + cx * (YARD_HALF + 0.9), bz + cz * (YARD_HALF + 0.9)
            name = "Lamp" if cz > 0 and not hides("Lamp", x, z) else "Flowers"
            if free(x, z, 0.3) and spaced(x, z, 1.5):
                put(name, x, z, yaw=0 if name == "Lamp" else None, label="Yard corner")

    # The lawns inside the town: beds, bushes, rocks, little fenced gardens and trees, spread evenly.
    cells = []
    for (ax, az, hx, hz) in level.areas:
        for i in range(int(2 * hx / 5)):
            for j in range(int(2 * hz / 5)):
                cells.append((ax - hx + 2.5 + 5 * i, az - hz + 2.5 + 5 * j))
    for (cx, cz) in sorted(set(cells)):
        x, z = cx + rng.uniform(-1.5, 1.5), cz + rng.uniform(-1.5, 1.5)
        if not level.walkable(x, z, 0.8) or not free(x, z, 1.4) or not spaced(x, z, 3.0):
            continue
        r = rng.random()
        if r < 0.25:
            put("Flowers", x, z, rng.uniform(0.9, 1.3), label="Flower bed")
        elif r < 0.45:
            for k in range(rng.randint(2, 3)):
                put("Bush", x + rng.uniform(-0.9, 0.9), z + rng.uniform(-0.9, 0.9), rng.uniform(0.6, 0.9), label="Bushes")
        elif r < 0.55:
            put("Rock", x, z, rng.uniform(0.6, 1.0), label="Rock")
        elif r < 0.68:
            # A 2 x 2 m garden: four fence sections round a flower bed.
            for (dx, dz, yaw) in ((0, -1, 0), (0, 1, 0), (-1, 0, 90), (1, 0, 90)):
                children.append(mesh("Fence", "painted", (x + dx, 0, z + dz), (1, 1, 1), yaw, "Garden fence"))
            put("Flowers", x, z, 1.2, label="Garden")
        else:
            name = "Tree" if r < 0.88 else "PineTree"
            if hides(name, x, z) or not free(x, z, 2.4):
                put("Bush", x, z, rng.uniform(0.8, 1.0), label="Bush")
            else:
                put(name, x, z, rng.uniform(0.85, 1.1), label="Town tree")

    # A hedge with the odd lamp along the outer edge of the walkable ground, so the player sees where
    # the town ends; a gap where the car's road leaves.
    def outside(x, z, clearance):
        return all(abs(x - ax) > hx + clearance or abs(z - az) > hz + clearance for (ax, az, hx, hz) in level.areas)

    step = 1.6
    for (ax, az, hx, hz) in level.areas:
        for side in range(4):
            n = int((2 * (hx if side < 2 else hz)) / step) + 1
            for i in range(n):
                t = -1 + 2 * i / max(n - 1, 1)
                if side < 2:
                    x, z = ax + t * hx, az + (hz + 0.9) * (1 if side == 0 else -1)
                else:
                    x, z = ax + (hx + 0.9) * (1 if side == 2 else -1), az + t * hz
                if not outside(x, z, 0.2) or not free(x, z, 0.6):
                    continue
                if i % 6 == 3:
                    put("Lamp", x, z, yaw=0, label="Lamp")
                else:
                    put("Bush", x, z, rng.uniform(0.75, 0.95), label="Hedge")

    # A ring of trees and bushes around the town.
    kinds = [("Tree", 0.35), ("PineTree", 0.25), ("Bush", 0.2), ("Rock", 0.1), ("Flowers", 0.1)]
    tries = 0
    trees = 0
    target = int((x1 - x0 + z1 - z0) * 1.2)
    while trees < target and tries < target * 40:
        tries += 1
        x = rng.uniform(x0 - margin, x1 + margin)
        z = rng.uniform(z0 - margin, z1 + margin)
        if not outside(x, z, 1.2) or not free(x, z, 1.5) or not spaced(x, z, 2.2):
            continue
        r = rng.random()
        for name, weight in kinds:
            r -= weight
            if r <= 0:
                break
        if hides(name, x, z):
            continue
        put(name, x, z, rng.uniform(0.8, 1.25))
        trees += 1

    scenery = {"id": "scenery", "name": "Scenery", "children": children}
    doc["children"] = [c for c in doc.get("children", []) if c.get("id") != "scenery"] + [scenery]
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(f"{path}: {len(children)} scenery objects, {len(segments)} path segments")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("levels", nargs="+")
    parser.add_argument("--seed", type=int)
    args = parser.parse_args()
    for path in args.levels:
        dress(path, args.seed)


if __name__ == "__main__":
    main()
