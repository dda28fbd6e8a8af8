#!/usr/bin/env python3
"""The hunting level's savanna, in place in content/scenes/hunt.json (the rest of the scene is
left as it is):

- the sun: a directional light, warm, high in the south-west sky (it was a point light);
- the ground: gentle rolling relief as a height field (a TerrainCollider, and a TerrainMesh
  drawing the same heights), flat around the car's start where the scripts stage their scenes,
  along the fence and on the tracks, with a hollow for the water hole; grass tufts on it
  (GrassTufts), thick where the texture shows grass, none on the tracks and the mud;
- the ground's texture (content/textures/ground-savanna.png): dry grass with patches of bare
  earth, darker grass toward the water hole, its mud rim, and pale tracks from the middle
  outward;
- the water hole north-west of the car, its surface down in the hollow;
- the acacias varied (crown tints, a second flat crown layer on the tall ones) with a shadow
  on the ground under each; bushes and rocks scattered over the plain, kept
  clear of the car's start, where the scripts stage their scenes;
- the savanna's ambient sound, looping (an "Ambience" source).

The trees keep their places and colliders (the scripts' runs depend on them); what is added
has no collider. Everything placed on the ground (trees, rocks, bushes, spawn points, the
practice range, the car's start) is set on it from the same height function. Only the standard library; the random choices are seeded, so a run writes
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
SIZE = 1000.0
SAMPLES = 101                  # height samples a side: one every 10 m
PATCHES = 8                    # the drawn ground in 8 x 8 pieces
TUFT_PATCHES = 32              # the grass in 32 x 32 pieces, those near the eye standing
TUFT_RADIUS = 40.0             # grass stands this far round the eye
TUFT_LAYER = 9                 # the grass's renderers: the mini-map's camera leaves them out
RELIEF = 5.0                   # metres between the lowest hollow and the highest rise, about
FLAT_START = (80.0, 150.0)     # around the car's start: flat within the first, full relief from the second
FLAT_BORDER = (30.0, 90.0)     # along the fence
FLAT_TRACK = (4.0, 28.0)       # either side of a track
BASIN = (1.7, 34.0)            # the water hole's hollow: depth at its middle, radius
WATER_LEVEL = -0.75            # the water's surface in the hollow
TUFTS = 900                    # clumps of grass tried per piece (density keeps a share)

MATERIALS = {
    "ground-savanna": {"color": [0.8, 0.8, 0.76], "texture": "ground-savanna"},
    "tree-leaves-dry": {"color": [0.42, 0.45, 0.2]},
    "tree-leaves-dark": {"color": [0.2, 0.36, 0.15]},
    "bush": {"color": [0.3, 0.38, 0.16]},
    "bush-dry": {"color": [0.5, 0.46, 0.24]},
    "rock-warm": {"color": [0.58, 0.5, 0.42]},
    "water": {"color": [0.2, 0.36, 0.42, 0.92], "emission": [0.02, 0.05, 0.07]},
    "grass-tufts": {"color": [0.74, 0.7, 0.42]},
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


def smoothstep(a, b, x):
    t = max(0.0, min(1.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


_BROAD, _MID = value_noise(11, 5), value_noise(12, 13)
_GRASS, _FINE, _EARTH = value_noise(1, 8), value_noise(2, 48), value_noise(3, 20)


def track_distance(x, z):
    return min(segment_distance(x, z, a, b) for a, b in TRACKS)


def relief_share(x, z):
    """0 where the ground is kept flat (the car's start and the scripts' stage, along the fence,
    on the tracks, round the water), 1 where it rolls freely."""
    m = smoothstep(*FLAT_START, math.hypot(x - START[0], z - START[1]))
    m = min(m, smoothstep(*FLAT_BORDER, min(x, z, SIZE - x, SIZE - z)))
    m = min(m, smoothstep(*FLAT_TRACK, track_distance(x, z)))
    return min(m, smoothstep(BASIN[1], BASIN[1] + 40, math.hypot(x - WATER[0], z - WATER[1])))


def height(x, z):
    """The ground's height at world (x, z): long low swells with smaller rises on them, and the
    water hole's hollow. Everything placed on the ground reads it here."""
    u, v = max(0.0, min(1.0, x / SIZE)), max(0.0, min(1.0, z / SIZE))
    roll = (_BROAD(u, v) - 0.5) * RELIEF * 1.3 + (_MID(u, v) - 0.5) * RELIEF * 0.4
    h = roll * relief_share(x, z)
    dw = math.hypot(x - WATER[0], z - WATER[1])
    if dw < BASIN[1]:
        h -= BASIN[0] * 0.5 * (1 + math.cos(math.pi * dw / BASIN[1]))
    return h


def water_radius():
    """Where the hollow's side meets the water's surface."""
    lo, hi = 0.0, BASIN[1]
    for _ in range(40):
        mid = (lo + hi) / 2
        if height(WATER[0] + mid, WATER[1]) < WATER_LEVEL:
            lo = mid
        else:
            hi = mid
    return lo


def ground_look(wx, wz):
    """The ground's colour at world (x, z) and how much grass stands there (0..1)."""
    u, v = wx / SIZE, wz / SIZE
    dry = (178, 160, 92)
    green = (118, 128, 62)
    bare = (150, 118, 80)
    track = (186, 164, 122)
    mud = (104, 84, 58)
    g = _GRASS(u, v) * 0.7 + _FINE(u, v) * 0.3
    # near the water the grass is greener
    dw = math.hypot(wx - WATER[0], wz - WATER[1])
    wet = max(0.0, 1.0 - dw / 90.0)
    t = min(1.0, max(0.0, g * 1.2 - 0.2 + wet * 0.8))
    c = [dry[i] + (green[i] - dry[i]) * t for i in range(3)]
    grass = 0.45 + 0.55 * t
    e = _EARTH(u, v)
    if e > 0.68:  # patches of bare earth
        k = min(1.0, (e - 0.68) / 0.08) * (1.0 - wet)
        c = [c[i] + (bare[i] - c[i]) * k for i in range(3)]
        grass *= 1.0 - 0.85 * k
    d = track_distance(wx, wz)
    if d < 3.0:
        k = (1.0 - d / 3.0) * 0.8
        c = [c[i] + (track[i] - c[i]) * k for i in range(3)]
    grass *= smoothstep(2.5, 5.0, d)
    # the trampled mud round the water
    k = 1.0 - smoothstep(WATER[2] + 4, WATER[2] + 10, dw)
    c = [c[i] + (mud[i] - c[i]) * k for i in range(3)]
    grass *= smoothstep(WATER[2] + 7, WATER[2] + 12, dw)
    return c, grass


def ground_texture(path, size=512):
    """The whole 1000 x 1000 plain on one texture: 2 m a pixel."""
    def pixel(x, y):
        # u along world x, v along world z (the ground's texture runs from -x,-z at the
        # picture's bottom left)
        u, v = x / (size - 1), 1.0 - y / (size - 1)
        c, _ = ground_look(u * SIZE, v * SIZE)
        n = (_FINE(v, u) - 0.5) * 16
        return tuple(max(0, min(255, int(c[i] + n))) for i in range(3))
    write_png(path, size, size, pixel)


def grid(f, samples=SAMPLES, digits=2):
    step = SIZE / (samples - 1)
    return [round(f(i * step, j * step), digits) for j in range(samples) for i in range(samples)]


def ground_object(old):
    """The ground: the height field walked and driven on, the same heights drawn, and the grass
    on them; the bullet's dust and sound where it hits stay as they were."""
    heights = grid(height)
    density = grid(lambda x, z: ground_look(x, z)[1], digits=1)
    keep = [c for c in old.get("components", []) if c["type"] == "HitReaction"]
    field = {"size": [SIZE, SIZE], "samplesX": SAMPLES, "samplesZ": SAMPLES, "heights": heights}
    return {"name": "Ground", "tag": "Terrain", "position": [0, 0, 0], "components": [
        dict({"type": "TerrainCollider"}, **field),
        dict({"type": "TerrainMesh"}, **field, patches=PATCHES, material="ground-savanna"),
        {"type": "GrassTufts", "perPatch": TUFTS, "patches": TUFT_PATCHES, "radius": TUFT_RADIUS, "height": 0.42, "width": 0.09, "blades": 3,
         "seed": 15, "densityX": SAMPLES, "densityZ": SAMPLES, "density": density, "material": "grass-tufts", "layer": TUFT_LAYER},
    ] + keep}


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
        # on the ground itself: the shadow under the crown lies just above it
        on_ground(tree, 0.0)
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
        return obj("Bush%d" % i, [x, height(x, z), z], rotation=[0, rnd.uniform(0, 360), 0], children=parts)
    return make


def rock(rnd):
    def make(i, x, z):
        s = rnd.uniform(0.5, 1.6)
        mat = rnd.choice(["rock-grey", "rock-warm"])
        parts = [obj("Stone", [0, s * 0.25, 0], "Sphere", mat, [s * 1.6, s * 0.8, s * 1.2],
                     rotation=[rnd.uniform(-10, 10), 0, rnd.uniform(-10, 10)])]
        if rnd.random() < 0.5:
            parts.append(obj("Stone2", [s * 0.8, s * 0.15, s * 0.2], "Sphere", mat, [s * 0.8, s * 0.45, s * 0.7]))
        return obj("Stone%d" % i, [x, height(x, z) - 0.05, z], rotation=[0, rnd.uniform(0, 360), 0], children=parts)
    return make


def water_hole():
    # the surface lies in the hollow, its rim a little inside the ground so no edge shows; the
    # mud round it is on the ground's texture
    x, z, _ = WATER
    r = water_radius() + 0.6
    return obj("WaterHole", [x, WATER_LEVEL, z], children=[
        obj("Water", [0, 0, 0], "Cylinder", "water", [r * 2, 0.01, r * 2]),
    ])


def on_ground(o, lift):
    x, _, z = o["position"]
    o["position"][1] = round(height(x, z) + lift, 2)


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
    i = next(i for i, o in enumerate(objects) if o["name"] == "Ground")
    objects[i] = ground_object(objects[i])
    scenery = next(o for o in objects if o["name"] == "Scenery")
    # what an earlier run added goes; the level's own trees and rocks stay
    scenery["children"] = [c for c in scenery["children"]
                           if not c["name"].startswith(("Bush", "Stone", "WaterHole"))]
    vary_trees(scenery, rnd)
    scenery["children"] += [water_hole()]
    scenery["children"] += scatter(rnd, BUSHES, 0, bush(rnd))
    scenery["children"] += scatter(rnd, STONES, 0, rock(rnd))
    # the level's own rocks rest half in the ground, as they were made to on the flat
    for o in scenery["children"]:
        if o["name"].startswith("Rock"):
            on_ground(o, o["scale"][1] * 0.5)
    for o in next(o for o in objects if o["name"] == "SpawnPoints")["children"]:
        on_ground(o, 0.5)
    for o in next(o for o in objects if o["name"] == "PracticeRange")["children"]:
        on_ground(o, 0.0)
    on_ground(next(o for o in objects if o["name"] == "CarSpawn"), 0.5)
    # grass seen from the map's height is a few pixels of noise, for the cost of drawing it again
    for c in next(o for o in objects if o["name"] == "MiniMap")["children"]:
        for comp in c.get("components", []):
            if comp["type"] == "Camera":
                comp["cullingMask"] = -1 & ~(1 << TUFT_LAYER)
    # the fence stands on the flat strip along the border
    assert all(abs(height(x, z)) < 1e-6 for x in range(0, 1001, 10) for z in (0, SIZE)), "the border is not flat"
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
