#!/usr/bin/env python3
"""The hunting level's savanna, in place in content/scenes/hunt.json (the rest of the scene is
left as it is):

- the sun: a directional light, warm, high in the south-west sky (it was a point light);
- the ground's texture (content/textures/ground-savanna.png): dry grass with patches of bare
  earth, darker grass toward the water hole and pale tracks from the middle outward;
- the water hole north-west of the car, with its mud rim;
- the acacias varied (crown tints, a second flat crown layer on the tall ones) with a shadow
  on the ground under each; bushes and rocks scattered over the plain, kept
  clear of the car's start, where the scripts stage their scenes;
- the savanna's ambient sound, looping (an "Ambience" source).

The trees keep their places and colliders (the scripts' runs depend on them); what is added
has no collider. Only the standard library; the random choices are seeded, so a run writes
the same files.

Run from the repository root: python3 tools/content/gen-hunt-world.py"""
import json
import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')
SCENE = os.path.join(ROOT, 'scenes', 'hunt.json')

BUSHES, STONES = 70, 45
WATER = (430.0, 590.0, 16.0)   # centre x, z and radius of the water hole
START = (500.0, 515.0, 70.0)   # nothing added within this of the car's start
TRACKS = [((500, 500), (500, 990)), ((500, 500), (60, 300)), ((500, 500), (930, 180)), ((500, 500), WATER[:2])]

MATERIALS = {
    "ground-savanna": {"color": [0.8, 0.8, 0.76], "texture": "ground-savanna"},
    "tree-leaves-dry": {"color": [0.42, 0.45, 0.2]},
    "tree-leaves-dark": {"color": [0.2, 0.36, 0.15]},
    "bush": {"color": [0.3, 0.38, 0.16]},
    "bush-dry": {"color": [0.5, 0.46, 0.24]},
    "rock-warm": {"color": [0.58, 0.5, 0.42]},
    "water": {"color": [0.2, 0.36, 0.42, 0.92], "emission": [0.02, 0.05, 0.07]},
    "mud": {"color": [0.36, 0.28, 0.18]},
    "ground-shadow": {"color": [0, 0, 0, 0.32], "unlit": True},
}


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def value_noise(seed, cells):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells + 1)] for _ in range(cells + 1)]

    def at(u, v):  # u, v in 0..1
        x, y = u * cells, v * cells
        i, j = min(int(x), cells - 1), min(int(y), cells - 1)
        fx, fy = x - i, y - j
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[j][i] + (grid[j][i + 1] - grid[j][i]) * fx
        b = grid[j + 1][i] + (grid[j + 1][i + 1] - grid[j + 1][i]) * fx
        return a + (b - a) * fy
    return at


def segment_distance(px, pz, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz)))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))


def ground_texture(path, size=512):
    """The whole 1000 x 1000 plain on one texture: 2 m a pixel."""
    broad, fine, earth = value_noise(1, 8), value_noise(2, 48), value_noise(3, 20)
    dry = (178, 160, 92)
    green = (118, 128, 62)
    bare = (150, 118, 80)
    track = (186, 164, 122)

    def pixel(x, y):
        # u along world x, v along world z (the plane's texture runs from -x,-z at the
        # picture's bottom left)
        u, v = x / (size - 1), 1.0 - y / (size - 1)
        wx, wz = u * 1000.0, v * 1000.0
        g = broad(u, v) * 0.7 + fine(u, v) * 0.3
        # near the water the grass is greener
        dw = math.hypot(wx - WATER[0], wz - WATER[1])
        wet = max(0.0, 1.0 - dw / 90.0)
        t = min(1.0, max(0.0, g * 1.2 - 0.2 + wet * 0.8))
        c = [dry[i] + (green[i] - dry[i]) * t for i in range(3)]
        e = earth(u, v)
        if e > 0.68:  # patches of bare earth
            k = min(1.0, (e - 0.68) / 0.08) * (1.0 - wet)
            c = [c[i] + (bare[i] - c[i]) * k for i in range(3)]
        d = min(segment_distance(wx, wz, a, b) for a, b in TRACKS)
        if d < 3.0:
            k = (1.0 - d / 3.0) * 0.8
            c = [c[i] + (track[i] - c[i]) * k for i in range(3)]
        n = (fine(v, u) - 0.5) * 16
        return tuple(max(0, min(255, int(c[i] + n))) for i in range(3))
    write_png(path, size, size, pixel)


def obj(name, position, mesh=None, material=None, scale=None, rotation=None, children=None):
    o = {"name": name, "position": [round(p, 2) for p in position]}
    if rotation is not None:
        o["rotation"] = [round(r, 1) for r in rotation]
    if scale is not None:
        o["scale"] = [round(s, 3) for s in scale]
    if mesh:
        o["components"] = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]
    if children:
        o["children"] = children
    return o


# The discs' material. It stands in for the sun's shadow: the desktop renderer leaves it out of
# every view that draws the real shadows ("_BlobShadow"), so a tree has one shadow, the disc
# where shadows are off (a software rasteriser's default) and the sun's own where they are on.
BLOB_SHADOW = {"color": [0, 0, 0, 0.32], "unlit": True, "floats": {"_BlobShadow": 1}}
MATERIALS["ground-shadow"] = BLOB_SHADOW


def shadow(radius, height=0.03):
    # a flat dark disc just above the ground: the sun is high, shadows fall close below
    return obj("Shadow", [0.6, height, 0.4], "Cylinder", "ground-shadow", [radius * 2, 0.01, radius * 2])


def clear_of_start(x, z, margin=0.0):
    return math.hypot(x - START[0], z - START[1]) > START[2] + margin and \
        math.hypot(x - WATER[0], z - WATER[1]) > WATER[2] + 6 + margin


def vary_trees(scenery, rnd):
    for tree in scenery["children"]:
        if not tree["name"].startswith("Tree"):
            continue
        kids = [c for c in tree.get("children", []) if c["name"] in ("Trunk", "Crown")]
        crown = next((c for c in kids if c["name"] == "Crown"), None)
        if crown is None:
            continue
        for comp in crown["components"]:
            if comp["type"] == "MeshRenderer":
                comp["material"] = rnd.choice(["tree-leaves", "tree-leaves-dry", "tree-leaves-dark"])
        sx, sy, sz = crown["scale"]
        extra = [shadow(sx * 0.45)]
        if sy > 2.5:  # the tall ones get a second, higher and narrower flat layer
            cx, cy, cz = crown["position"]
            extra.append(obj("Crown2", [cx + rnd.uniform(-0.8, 0.8), cy + sy * 0.45, cz + rnd.uniform(-0.8, 0.8)],
                             "Sphere", crown["components"][1]["material"], [sx * 0.6, sy * 0.5, sz * 0.6]))
        tree["children"] = kids + extra


def scatter(rnd, count, margin, make):
    out = []
    tries = 0
    while len(out) < count and tries < count * 20:
        tries += 1
        x, z = rnd.uniform(20, 980), rnd.uniform(20, 980)
        if clear_of_start(x, z, margin):
            out.append(make(len(out), x, z))
    return out


def bush(rnd):
    def make(i, x, z):
        r = rnd.uniform(0.8, 1.8)
        mat = rnd.choice(["bush", "bush", "bush-dry"])
        parts = [obj("Leaves", [0, r * 0.45, 0], "Sphere", mat, [r * 2, r * 1.1, r * 1.8]),
                 obj("Leaves2", [r * 0.6, r * 0.35, r * 0.3], "Sphere", mat, [r * 1.3, r * 0.8, r * 1.2]),
                 shadow(r * 1.1)]
        return obj("Bush%d" % i, [x, 0, z], rotation=[0, rnd.uniform(0, 360), 0], children=parts)
    return make


def rock(rnd):
    def make(i, x, z):
        s = rnd.uniform(0.5, 1.6)
        mat = rnd.choice(["rock-grey", "rock-warm"])
        parts = [obj("Stone", [0, s * 0.25, 0], "Sphere", mat, [s * 1.6, s * 0.8, s * 1.2],
                     rotation=[rnd.uniform(-10, 10), 0, rnd.uniform(-10, 10)])]
        if rnd.random() < 0.5:
            parts.append(obj("Stone2", [s * 0.8, s * 0.15, s * 0.2], "Sphere", mat, [s * 0.8, s * 0.45, s * 0.7]))
        return obj("Stone%d" % i, [x, 0, z], rotation=[0, rnd.uniform(0, 360), 0], children=parts)
    return make


def water_hole():
    x, z, r = WATER
    return obj("WaterHole", [x, 0, z], children=[
        obj("Mud", [0, 0.02, 0], "Cylinder", "mud", [r * 2 + 8, 0.01, r * 2 + 6]),
        obj("Water", [0, 0.04, 0], "Cylinder", "water", [r * 2, 0.01, r * 1.7]),
    ])


def main():
    rnd = random.Random(15)
    for name, m in MATERIALS.items():
        with open(os.path.join(ROOT, 'materials', name + '.json'), 'w') as f:
            json.dump(m, f, indent=1)
            f.write("\n")
    ground_texture(os.path.join(ROOT, 'textures', 'ground-savanna.png'))
    with open(SCENE) as f:
        data = json.load(f)
    objects = data["objects"]
    sun = next(o for o in objects if o["name"] == "Sun")
    sun["rotation"] = [48, 35, 0]
    sun["components"] = [{"type": "Light", "lightType": "Directional", "color": [1, 0.94, 0.82], "intensity": 1.05}]
    ground = next(o for o in objects if o["name"] == "Ground")
    for kid in ground.get("children", []):
        if kid["name"] == "Grass":
            for c in kid["components"]:
                if c["type"] == "MeshRenderer":
                    c["material"] = "ground-savanna"
    scenery = next(o for o in objects if o["name"] == "Scenery")
    # what an earlier run added goes; the level's own trees and rocks stay
    scenery["children"] = [c for c in scenery["children"]
                           if not c["name"].startswith(("Bush", "Stone", "WaterHole"))]
    vary_trees(scenery, rnd)
    scenery["children"] += [water_hole()]
    scenery["children"] += scatter(rnd, BUSHES, 0, bush(rnd))
    scenery["children"] += scatter(rnd, STONES, 0, rock(rnd))
    # the savanna's sound (tools/content/gen-ambience.py), heard everywhere in the level
    data["objects"] = [o for o in objects if o["name"] != "Ambience"] + [
        {"name": "Ambience", "components": [{"type": "AudioSource", "clip": "savanna-ambience", "loop": True,
                                             "playOnAwake": True, "volume": 0.45}]}]
    with open(SCENE, 'w') as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(SCENE))


if __name__ == '__main__':
    sys.exit(main())
