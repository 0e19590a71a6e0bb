#!/usr/bin/env python3
"""Checks that the engine's folders form one order: a file includes only headers of its own folder
and of the folders below it. The order is the "Engine folder order" comment at the top of
engine/CMakeLists.txt (lowest first); a platform's backend folders (render/gl, platform/sdl, ...)
are folders of their own, above loop.

  scripts/folder_order.py [ROOT]          fails (exit 1) listing every include that goes upwards
  scripts/folder_order.py --pairs [ROOT]  prints the pairs of folders that include each other
"""
import collections
import os
import re
import sys

# Includes that still go upwards, by (folder, the higher folder it includes): each is a knot still to
# untie. The check fails on any other upward include, and says when a pair listed here no longer
# occurs, so that it can be taken out.
STILL_TO_BREAK = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"engine/([^"]+)"')


def folder_of(relative, folders):
    """The engine folder a path (relative to engine/) belongs to: the longest listed prefix."""
    parts = relative.split("/")
    for depth in (2, 1):
        name = "/".join(parts[:depth])
        if len(parts) > depth and name in folders:
            return name
    return parts[0] if len(parts) > 1 else None


def read_order(root):
    lines = open(os.path.join(root, "engine", "CMakeLists.txt"), encoding="utf-8").read().splitlines()
    order, inside = [], False
    for line in lines:
        if line.startswith("# Engine folder order"):
            inside = True
            continue
        if inside:
            if line.startswith("#   "):
                order += line[1:].split()
            elif order or not line.startswith("#"):
                break
    if not order:
        sys.exit("engine/CMakeLists.txt has no \"# Engine folder order\" comment to check against")
    return order


def includes(root, folders):
    """(from folder, to folder, "file:line") for every include of another folder's header."""
    engine = os.path.join(root, "engine")
    for directory, _, files in os.walk(engine):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".inl")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, engine).replace(os.sep, "/")
            source = folder_of(relative, folders)
            if source is None:
                continue
            for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                match = INCLUDE.match(line)
                if match:
                    target = folder_of(match.group(1), folders)
                    if target and target != source:
                        yield source, target, f"engine/{relative}:{number} includes engine/{match.group(1)}"


def main(argv):
    pairs_only = "--pairs" in argv
    args = [a for a in argv if a != "--pairs"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    order = read_order(root)
    rank = {name: i for i, name in enumerate(order)}
    found = list(includes(root, set(order)))
    if pairs_only:
        edges = collections.Counter((a, b) for a, b, _ in found)
        for (a, b), count in sorted(edges.items()):
            if a < b and (b, a) in edges:
                print(f"{a} <-> {b}: {count} / {edges[(b, a)]}")
        return 0
    unknown = sorted({f for a, b, _ in found for f in (a, b) if f not in rank})
    upward = [(a, b, where) for a, b, where in found if a in rank and b in rank and rank[b] > rank[a]]
    upwards = [where for a, b, where in upward if (a, b) not in STILL_TO_BREAK]
    untied = sorted(STILL_TO_BREAK - {(a, b) for a, b, _ in upward})
    for name in unknown:
        print(f"engine/{name} is not in the engine folder order (engine/CMakeLists.txt)")
    for where in upwards:
        print(f"{where}: a lower folder includes a higher one")
    for a, b in untied:
        print(f"{a} no longer includes {b}: take the pair out of STILL_TO_BREAK")
    if unknown or upwards:
        print(f"order: {' < '.join(order)}")
        return 1
    waiting = len(upward)
    print(f"{len(found)} includes across folders, {waiting} of them upwards in the pairs still to break; "
          f"order: {' < '.join(order)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
