#!/usr/bin/env python3
"""Writes the sixteen animal templates (content/templates/animal-<kind>.json) and their
materials (content/materials/) of the hunting level.

Each template keeps the gameplay set-up the hunting level and its scripts were tuned with
(Enemy2 values, rigid body, colliders, hit zones, clip names and lengths), except that the
head's hit zone goes where the drawn head is; what this tool owns is the look: the low-poly
model under the template's "Model" child, built from the engine's primitives, and the
curves of its clips, which swing the legs, lower the head to graze, roll the carcass onto its
side and make the lion lunge. The pieces the clips never move are written as one mesh of
parts per moving joint (see merge_static).

Run from the source folder:  python3 tools/content/gen-animals.py
"""
import json
import math
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def dump(path, obj):
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def r3(v):
    return round(v, 3)


def vec(*v):
    return [r3(x) for x in v]


# ---------------------------------------------------------------- materials

MARKINGS = {
    "mark-black": [0.06, 0.06, 0.07],
    "mark-brown": [0.36, 0.22, 0.10],
    "mark-rosette": [0.22, 0.15, 0.08],
    "fur-cream": [0.93, 0.88, 0.78],
    "fur-white": [0.97, 0.97, 0.95],
    "hoof": [0.16, 0.14, 0.13],
    "paw-dark": [0.12, 0.10, 0.09],
    "horn-ivory": [0.93, 0.90, 0.80],
    "horn-grey": [0.52, 0.5, 0.46],  # light enough to show against the buffalo's black
    "antler": [0.62, 0.52, 0.38],
    "mane-lion": [0.45, 0.26, 0.10],
    "ear-pink": [0.85, 0.62, 0.60],
    "eye": [0.03, 0.03, 0.03],
}


# ---------------------------------------------------------------- gameplay (unchanged)

# kind: (Name, L, H, hp, walk, run, maxRange, award, score, colour)
KINDS = [
    ("rabbit", "Rabbit", 0.5, 0.35, 20, 2, 9, 15, 500, 5, [0.62, 0.55, 0.45]),
    ("fox", "Fox", 0.9, 0.5, 40, 2.5, 10, 18, 800, 10, [0.80, 0.40, 0.15]),
    ("wolf", "Wolf", 1.3, 0.8, 80, 3, 11, 22, 1500, 20, [0.45, 0.45, 0.48]),
    ("stag", "Stag", 1.9, 1.3, 120, 3, 12, 30, 2500, 30, [0.55, 0.38, 0.22]),
    ("bear", "Bear", 2.0, 1.2, 300, 2.5, 9, 20, 5000, 60, [0.30, 0.20, 0.12]),
    ("elephant", "Elephant", 5.0, 3.2, 600, 2, 6, 25, 12000, 150, [0.50, 0.50, 0.52]),
    ("hippopotamus", "Hippopotamus", 4.0, 1.5, 450, 2, 7, 20, 9000, 110, [0.45, 0.38, 0.42]),
    ("lion", "Lion", 2.2, 1.1, 250, 3, 12, 28, 10000, 120, [0.78, 0.62, 0.30]),
    ("rhinoceros", "Rhinoceros", 3.5, 1.7, 450, 2.5, 9, 22, 9000, 110, [0.55, 0.55, 0.55]),
    ("zebra", "Zebra", 2.2, 1.45, 100, 3, 11, 25, 2000, 25, [0.92, 0.92, 0.92]),
    ("gazelle", "Gazelle", 1.3, 0.9, 50, 3.5, 14, 30, 1500, 20, [0.80, 0.62, 0.40]),
    ("hyena", "Hyena", 1.4, 0.8, 70, 3, 10, 20, 1200, 15, [0.60, 0.52, 0.38]),
    ("buffalo", "Buffalo", 2.8, 1.6, 250, 2.5, 9, 22, 4000, 50, [0.20, 0.18, 0.16]),
    ("giraffe", "Giraffe", 2.5, 2.4, 200, 2, 8, 30, 6000, 70, [0.88, 0.70, 0.35]),
    ("cheetah", "Cheetah", 1.6, 0.8, 80, 4, 16, 30, 4500, 55, [0.90, 0.75, 0.40]),
    ("leopard", "Leopard", 1.7, 0.7, 110, 3, 13, 25, 5000, 60, [0.85, 0.68, 0.32]),
]


# What a bullet in an animal shows and sounds like, and that it counts as a hit for the
# shooter's marker and the bullet-action camera.
ZONE = {"impactEffect": "impact-blood", "impactLifeTime": 0.6, "hitSounds": ["hit_flesh"], "marksHit": True}


def gameplay(kind, Name, L, H, hp, walk, run, maxRange, award):
    """The template without its model: what the hunting level plays with."""
    r = round(H * 0.45, 3)
    length = round(max(L, 2 * r), 3)
    legH = round(H * 0.45, 3)
    step = round(0.6 + L * 0.15, 2)  # a bigger beast takes longer strides
    # Every movement clip plays one cycle and ends: the animal's frame step starts its current
    # clip again whenever none plays, and that is also the moment a flight's run clip takes
    # over from the clip that was playing. A looping clip would never end, and a fleeing
    # animal would glide at run speed in its grazing pose.
    clips = [
        {"name": "idle", "length": 2.0, "wrap": "Once"},
        {"name": "graze", "length": 3.0, "wrap": "Once"},
        {"name": "walk", "length": step, "wrap": "Once"},
        {"name": "run", "length": round(step * 0.5, 2), "wrap": "Once"},
        {"name": "death", "length": 1.5, "wrap": "Clamp"},
    ]
    e2 = {"type": "Enemy2", "animal": kind, "Myself": f"{Name}/Model", "walkSpeed": walk, "runSpeed": run,
          "timethinkShootPanic": 10, "timethinkClosePanic": 6, "hp": hp, "maxRange": maxRange,
          "moneyAward": award, "anims": ["idle", "graze", "walk", "walk", "run"],
          "idle1AnimName": "idle", "idle2AnimName": "graze", "walkAnimName": "walk", "runAnimName": "run",
          "deathAnimName": "death", "body": Name,
          # the fright call: one clip, pitched by the animal's height (small ones higher)
          "alarmSound": "alarm", "alarmPitch": round(min(2.4, max(0.45, 1.1 / H ** 0.5)), 2)}
    if kind == "lion":
        clips.append({"name": "attack", "length": 0.8, "wrap": "Once"})
        e2["attackRange"] = 3
        e2["attackAnimName"] = "attack"
        e2["chargeSound"] = "roar"
    headR = round(max(0.12, H * 0.18), 3)
    # The giraffe carries its head twice its shoulder height up; the others a little above it.
    neckUp = 3.2 if kind == "giraffe" else 0.15
    head = {"name": "Head", "position": [0, round(H + neckUp * H * 0.3, 3), round(L / 2 + headR * 0.6, 3)],
            "components": [{"type": "SphereCollider", "radius": headR},
                           dict(ZONE, type="Hit_Head", root=Name)],
            "scale": [1, 1, 1]}
    obj = {"name": Name, "tag": "Enemy",
           "components": [
               {"type": "Rigidbody", "mass": round(50 * L * H * H + 2, 1), "drag": 1,
                "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
               {"type": "CapsuleCollider", "direction": "Z", "radius": r, "height": length,
                "center": [0, round(H * 0.6, 3), 0]},
               dict(ZONE, type="Hit_Body", root=Name),
               e2],
           "children": [None, head,
                        # Solid under the body, so that a carcass (whose body is a trigger)
                        # still rests on the ground; narrow, so the player reaches the trigger.
                        {"name": "Legs", "position": [0, round(legH * 0.45, 3), 0],
                         "components": [{"type": "BoxCollider",
                                         "size": [round(r * 0.6, 3), round(legH * 0.9, 3), round(L * 0.6, 3)]}]}]}
    return obj, clips, head["position"]


# ---------------------------------------------------------------- model parts

def mesh(name, prim, material, pos, scale, rot=None, children=None):
    """A drawn part. Only leaves carry a scale, so that no rotated child is skewed."""
    o = {"name": name, "position": vec(*pos), "scale": vec(*scale)}
    if rot:
        o["rotation"] = vec(*rot)
    o["components"] = [{"type": "MeshFilter", "mesh": prim}, {"type": "MeshRenderer", "material": material}]
    if children:
        o["children"] = children
    return o


def pivot(name, pos, rot=None, children=None):
    """A joint that clips turn: no mesh and no scale."""
    o = {"name": name, "position": vec(*pos)}
    if rot:
        o["rotation"] = vec(*rot)
    o["children"] = children or []
    return o


# Per-kind shape, in fractions of the gameplay height H and length L. Keys left out take
# the defaults below.
DEFAULTS = dict(
    hip=0.52,           # height of the shoulder and hip joints, * H
    rearHip=None,       # rear joint height when it differs (hyena), * H
    bodyH=0.40, bodyW=0.34, bodyL=0.78,  # torso, * H, * H, * L
    bodyY=None,         # torso centre, * H (default: just above the joints)
    body="Capsule",
    legW=0.09,          # * H
    rearLegW=None,
    thigh=True,         # a thicker upper leg
    foot="hoof",        # material of the feet, or None
    neckW=0.14,         # * H
    neckBase=(0.30, 0.40),  # neck joint: above the torso centre (* bodyH), forward (* bodyL)
    headAt=(0.0, 0.0),  # the drawn head (and its hit zone) from the gameplay head's place, * H (up, forward)
    head=(0.26, 0.24, 0.34),  # skull width, height, length, * H
    snout=(0.6, 0.55, 0.55),  # muzzle size as a fraction of the skull, or None
    snoutMat=None,
    ears="pointed",     # pointed, round, long, big, small, None
    earSize=1.0,
    tail=(0.45, 0.05, -55),  # length * H, width * H, angle (below horizontal is negative)
    tailMat=None,
    tailTip=None,       # (material, size * H)
    grazeTilt=55,       # nose down while grazing (degrees)
    walkSwing=24, runSwing=42,
    stance=0.62,        # legs apart, fraction of the half width of the torso
    legZ=0.34,          # legs forward/back of the centre, * bodyL
)

LOOKS = {
    "rabbit": dict(hip=0.26, bodyH=0.62, bodyW=0.55, bodyL=0.78, bodyY=0.47, body="Sphere", legW=0.14,
                   thigh=False, foot=None, neckW=0.30, neckBase=(0.25, 0.3), head=(0.44, 0.42, 0.55),
                   headAt=(-0.25, -0.12), snout=None, ears="long", earSize=1.15, tail=(0.0, 0.0, 0),
                   tailTip=("fur-white", 0.26), grazeTilt=40, walkSwing=30, runSwing=55, legZ=0.28),
    "fox": dict(hip=0.5, bodyH=0.42, bodyW=0.38, bodyY=0.62, legW=0.09, foot="paw-dark", neckW=0.2,
                headAt=(-0.12, 0.0), neckBase=(0.25, 0.42),
                head=(0.34, 0.3, 0.36), snout=(0.4, 0.38, 0.7), snoutMat=None, ears="pointed",
                earSize=1.3, tail=(1.05, 0.22, -20), tailTip=("fur-white", 0.26), walkSwing=26),
    "wolf": dict(hip=0.55, bodyH=0.40, bodyW=0.32, bodyY=0.68, legW=0.085, foot="paw-dark", neckW=0.22,
                 headAt=(-0.14, 0.0), neckBase=(0.25, 0.42),
                 head=(0.28, 0.27, 0.32), snout=(0.42, 0.42, 0.75), ears="pointed", earSize=1.2,
                 tail=(0.6, 0.1, -45)),
    "stag": dict(hip=0.6, bodyH=0.33, bodyW=0.26, bodyY=0.74, legW=0.055, neckW=0.12, neckBase=(0.3, 0.42),
                 head=(0.17, 0.18, 0.3), snout=(0.6, 0.6, 0.6), ears="pointed", earSize=0.9,
                 tail=(0.12, 0.06, 30), tailMat="fur-cream", walkSwing=22),
    "bear": dict(hip=0.42, bodyH=0.58, bodyW=0.55, bodyL=0.8, bodyY=0.7, legW=0.2, thigh=False, foot="paw-dark",
                 neckW=0.32, neckBase=(0.2, 0.38), head=(0.36, 0.32, 0.38), headAt=(-0.08, 0.0),
                 snout=(0.55, 0.5, 0.6), snoutMat="mane-lion", ears="round", tail=(0.08, 0.08, -30), walkSwing=20),
    "elephant": dict(hip=0.46, bodyH=0.48, bodyW=0.46, bodyL=0.74, bodyY=0.68, legW=0.17, thigh=False,
                     foot="hoof", neckW=0.22, neckBase=(0.25, 0.42), head=(0.3, 0.32, 0.3), headAt=(-0.12, -0.04),
                     snout=None, ears="big", tail=(0.35, 0.025, -75), walkSwing=16, runSwing=26, grazeTilt=30),
    "hippopotamus": dict(hip=0.3, bodyH=0.78, bodyW=0.86, bodyL=0.72, bodyY=0.62, legW=0.2, thigh=False,
                         foot="hoof", neckW=0.45, neckBase=(0.0, 0.42), head=(0.5, 0.42, 0.55),
                         headAt=(-0.3, 0.0), snout=(1.05, 0.8, 0.65), ears="small", tail=(0.15, 0.05, -40),
                         walkSwing=16, runSwing=26, grazeTilt=30, stance=0.55),
    "lion": dict(hip=0.5, bodyH=0.42, bodyW=0.36, bodyY=0.66, legW=0.11, foot="paw-dark", neckW=0.26,
                 neckBase=(0.25, 0.42), headAt=(-0.12, 0.0), head=(0.32, 0.32, 0.36), snout=(0.55, 0.5, 0.5), ears="round",
                 earSize=0.9, tail=(0.75, 0.05, -40), tailTip=("mane-lion", 0.12)),
    # Short thick legs under a deep body, the head carried low.
    "rhinoceros": dict(hip=0.35, bodyH=0.56, bodyW=0.52, bodyL=0.72, bodyY=0.62, legW=0.16, thigh=False,
                       foot="hoof", neckW=0.35, neckBase=(0.1, 0.42), head=(0.3, 0.3, 0.5), headAt=(-0.2, 0.0),
                       snout=(0.75, 0.7, 0.5), ears="pointed", earSize=0.9, tail=(0.25, 0.03, -70),
                       walkSwing=18, runSwing=30, grazeTilt=35),
    "zebra": dict(hip=0.55, bodyH=0.36, bodyW=0.3, bodyY=0.72, legW=0.07, neckW=0.15, neckBase=(0.25, 0.42),
                  head=(0.16, 0.2, 0.42), snout=(0.75, 0.7, 0.45), snoutMat="mark-black", ears="pointed",
                  tail=(0.45, 0.04, -70), tailTip=("mark-black", 0.07)),
    "gazelle": dict(hip=0.6, bodyH=0.32, bodyW=0.26, bodyY=0.74, legW=0.05, neckW=0.11, neckBase=(0.3, 0.42),
                    head=(0.16, 0.17, 0.3), snout=(0.6, 0.6, 0.5), ears="pointed", earSize=0.9,
                    tail=(0.15, 0.04, -50), tailMat="mark-black", walkSwing=24, runSwing=48),
    "hyena": dict(hip=0.6, rearHip=0.45, bodyH=0.4, bodyW=0.34, bodyY=0.67, legW=0.09, foot="paw-dark",
                  neckW=0.26, neckBase=(0.3, 0.42), headAt=(-0.2, 0.02), head=(0.3, 0.29, 0.36), snout=(0.5, 0.5, 0.5), snoutMat="mark-rosette",
                  ears="round", earSize=1.1, tail=(0.35, 0.08, -60), tailMat="mark-rosette"),
    "buffalo": dict(hip=0.42, bodyH=0.52, bodyW=0.46, bodyL=0.75, bodyY=0.66, legW=0.1, foot="hoof",
                    neckW=0.3, neckBase=(0.15, 0.42), head=(0.26, 0.28, 0.34), headAt=(-0.15, 0.0),
                    snout=(0.8, 0.6, 0.4), ears="small", tail=(0.4, 0.035, -75), tailTip=("mark-black", 0.08)),
    # Legs as long as the body is high, the back sloping down to the tail, the head up high
    # and forward on a long neck.
    "giraffe": dict(hip=0.7, rearHip=0.6, bodyH=0.27, bodyW=0.24, bodyL=0.62, bodyY=0.8, legW=0.05, foot="hoof",
                    neckW=0.075, neckBase=(0.3, 0.44), head=(0.1, 0.11, 0.22), headAt=(0.0, 0.28),
                    snout=(0.7, 0.7, 0.5), ears="pointed", earSize=0.6, tail=(0.35, 0.02, -70),
                    tailTip=("mark-brown", 0.05), walkSwing=18, runSwing=32, grazeTilt=40, stance=0.55),
    "cheetah": dict(hip=0.58, bodyH=0.32, bodyW=0.26, bodyL=0.76, bodyY=0.72, legW=0.065, foot=None,
                    neckW=0.16, head=(0.22, 0.22, 0.26), neckBase=(0.3, 0.42), headAt=(-0.13, 0.0), snout=(0.6, 0.55, 0.45), ears="round", earSize=0.7,
                    tail=(0.85, 0.045, -30), runSwing=55),
    "leopard": dict(hip=0.48, bodyH=0.4, bodyW=0.33, bodyL=0.76, bodyY=0.66, legW=0.1, foot=None,
                    neckW=0.22, head=(0.3, 0.28, 0.3), neckBase=(0.3, 0.42), headAt=(-0.17, 0.0), snout=(0.6, 0.55, 0.45), ears="round", earSize=0.8,
                    tail=(0.95, 0.06, -25), runSwing=48),
}


class Model:
    """Builds one kind's parts and remembers the joints its clips drive and their rest poses."""

    def __init__(self, kind, L, H, headPos):
        self.kind, self.L, self.H = kind, L, H
        s = dict(DEFAULTS)
        s.update(LOOKS[kind])
        self.s = s
        self.fur = f"fur-{kind}"
        self.rng = random.Random(kind)
        self.parts = []
        # (path, property) -> rest value; every clip drives each of these so that any clip
        # undoes the pose of the one before it.
        self.rest = {}
        self._build(headPos)

    # -- helpers
    def drive(self, path, prop, rest):
        self.rest[(path, prop)] = r3(rest)

    def _build(self, headPos):
        s, L, H = self.s, self.L, self.H
        fur = self.fur
        bodyH, bodyW, bodyL = s["bodyH"] * H, s["bodyW"] * H, s["bodyL"] * L
        hip = s["hip"] * H
        rearHip = (s["rearHip"] or s["hip"]) * H
        bodyY = (s["bodyY"] or (s["hip"] + s["bodyH"] * 0.3)) * H
        self.bodyY, self.bodyW, self.bodyH, self.bodyL = bodyY, bodyW, bodyH, bodyL
        # The torso pitches when the front and rear joints differ in height (the hyena's slope).
        slope = math.degrees(math.atan2(hip - rearHip, 2 * s["legZ"] * bodyL)) if rearHip != hip else 0.0
        self.slope = slope
        if s["body"] == "Sphere":
            self.parts.append(mesh("Torso", "Sphere", fur, (0, bodyY, 0), (bodyW, bodyH, bodyL), (-slope, 0, 0)))
        else:
            self.parts.append(mesh("Torso", "Capsule", fur, (0, bodyY, 0), (bodyW, bodyL / 2, bodyH), (90 - slope, 0, 0)))
        self._legs(hip, rearHip)
        self._neck_and_head(headPos)
        self._tail()
        self._markings()
        self.drive("", "localPosition.x", 0)
        self.drive("", "localPosition.y", 0)
        self.drive("", "localPosition.z", 0)
        self.drive("", "localEulerAngles.x", 0)
        self.drive("", "localEulerAngles.z", 0)

    def _legs(self, hip, rearHip):
        s, H = self.s, self.H
        fur = self.fur
        lx = self.bodyW / 2 * s["stance"]
        lz = s["legZ"] * self.bodyL
        self.legs = []
        for name, x, z, top, w in (("LegFL", -lx, lz, hip, s["legW"]), ("LegFR", lx, lz, hip, s["legW"]),
                                   ("LegRL", -lx, -lz, rearHip, s["rearLegW"] or s["legW"]),
                                   ("LegRR", lx, -lz, rearHip, s["rearLegW"] or s["legW"])):
            w *= H
            parts = [mesh("Shank", "Cylinder", fur, (0, -top / 2, 0), (w, top / 2, w))]
            if s["thigh"]:
                parts.append(mesh("Thigh", "Capsule", fur, (0, -top * 0.1, 0), (w * 1.5, top * 0.22, w * 1.8)))
            if s["foot"]:
                parts.append(mesh("Foot", "Cylinder", s["foot"], (0, -top + w * 0.35, 0), (w * 1.12, w * 0.35, w * 1.12)))
            self.parts.append(pivot(name, (x, top, z), None, parts))
            self.legs.append(name)
            self.drive(name, "localEulerAngles.x", 0)

    def _neck_and_head(self, headPos):
        s, H, L = self.s, self.H, self.L
        fur = self.fur
        base = (self.bodyY + s["neckBase"][0] * self.bodyH, s["neckBase"][1] * self.bodyL)
        head = (headPos[1] + s["headAt"][0] * H, headPos[2] + s["headAt"][1] * H)
        self.headY, self.headZ = head
        dy, dz = head[0] - base[0], head[1] - base[1]
        n = math.hypot(dy, dz)
        tilt = math.degrees(math.atan2(dz, dy))  # from upright towards the nose
        self.neckLen, self.neckTilt, self.neckBaseY = n, tilt, base[0]
        nw = s["neckW"] * H
        neckParts = [mesh("Mesh", "Capsule", fur, (0, n / 2, 0), (nw, n / 2 + nw * 0.3, nw * 1.15))]
        hw, hh, hl = (v * H for v in s["head"])
        self.headSize = (hw, hh, hl)
        headParts = [mesh("Skull", "Sphere", fur, (0, 0, 0), (hw, hh, hl))]
        if s["snout"]:
            sw, sh, sl = s["snout"]
            headParts.append(mesh("Snout", "Capsule", s["snoutMat"] or fur, (0, -hh * 0.18, hl * 0.42),
                                  (hw * sw, hl * sl * 0.5, hh * sh), (90, 0, 0)))
        for side in (-1, 1):
            headParts.append(mesh("Eye" + ("L" if side < 0 else "R"), "Sphere", "eye",
                                  (side * hw * 0.42, hh * 0.15, hl * 0.28), (hw * 0.14, hw * 0.14, hw * 0.1)))
        headParts += self._ears(hw, hh, hl)
        headParts += self._head_extras(hw, hh, hl)
        # The head's own turn undoes the neck's, so the skull is level at rest.
        self.headRest = -tilt
        head_pivot = pivot("Head", (0, n, 0), (self.headRest, 0, 0), headParts)
        neckParts.append(head_pivot)
        neckParts += self._neck_extras(n, nw)
        self.parts.append(pivot("Neck", (0, base[0], base[1]), (tilt, 0, 0), neckParts))
        self.drive("Neck", "localEulerAngles.x", tilt)
        self.drive("Neck", "localEulerAngles.y", 0)
        self.drive("Neck/Head", "localEulerAngles.x", self.headRest)
        # How far the neck must bow for the mouth to reach the grass (or as far as it can).
        reach = (hh * 0.6 - base[0]) / n
        self.grazeNeck = math.degrees(math.acos(max(-1.0, min(1.0, reach)))) if abs(reach) <= 1 else 150.0
        self.grazeNeck = min(self.grazeNeck, 150.0)

    def _ears(self, hw, hh, hl):
        s, k = self.s, self.s["earSize"]
        kind, fur = s["ears"], self.fur
        out = []
        for side in (-1, 1):
            n = "EarL" if side < 0 else "EarR"
            if kind == "pointed":
                out.append(mesh(n, "Capsule", fur, (side * hw * 0.3, hh * 0.48, -hl * 0.12),
                                (hw * 0.22 * k, hh * 0.28 * k, hw * 0.1 * k), (-10, 0, side * -18)))
            elif kind == "round":
                out.append(mesh(n, "Sphere", fur, (side * hw * 0.34, hh * 0.42, -hl * 0.1),
                                (hw * 0.3 * k, hh * 0.3 * k, hw * 0.12 * k)))
            elif kind == "small":
                out.append(mesh(n, "Sphere", fur, (side * hw * 0.36, hh * 0.46, -hl * 0.2),
                                (hw * 0.16, hh * 0.16, hw * 0.1)))
            elif kind == "long":
                out.append(pivot(n, (side * hw * 0.18, hh * 0.4, -hl * 0.15), (-12, 0, side * -8), [
                    # thick enough front to back to show from the side as well
                    mesh("Mesh", "Capsule", fur, (0, hh * 0.75, 0), (hw * 0.24, hh * 0.75, hw * 0.17)),
                    mesh("Inner", "Capsule", "ear-pink", (0, hh * 0.75, hw * 0.07), (hw * 0.14, hh * 0.6, hw * 0.06))]))
                self.drive(f"Neck/Head/{n}", "localEulerAngles.x", -12)
            elif kind == "big":
                # Elephant ears: broad flaps against the sides of the head, hinged at the front.
                # Broad enough to stand out past the head and the shoulder seen from either side.
                out.append(pivot(n, (side * hw * 0.45, hh * 0.1, -hl * 0.05), (0, side * 15, 0), [
                    mesh("Mesh", "Sphere", fur, (side * hw * 0.08, -hh * 0.2, -hl * 0.7), (hw * 0.12, hh * 1.9, hl * 1.55)),
                    mesh("Inner", "Sphere", "ear-pink", (side * -hw * 0.005, -hh * 0.2, -hl * 0.7), (hw * 0.08, hh * 1.55, hl * 1.25))]))
                self.drive(f"Neck/Head/{n}", "localEulerAngles.y", side * 15)
        return out

    def _head_extras(self, hw, hh, hl):
        kind, H = self.kind, self.H
        out = []
        if kind == "elephant":
            # Trunk: three segments, each hung from the end of the one before; tusks beside it.
            seg = [hh * 0.9, hh * 0.8, hh * 0.7]
            wid = [hw * 0.38, hw * 0.29, hw * 0.21]
            tip = pivot("Tip", (0, -seg[1], 0), (12, 0, 0), [
                mesh("Mesh", "Capsule", self.fur, (0, -seg[2] / 2, 0), (wid[2], seg[2] / 2 + wid[2] * 0.3, wid[2]))])
            mid = pivot("Mid", (0, -seg[0], 0), (12, 0, 0), [
                mesh("Mesh", "Capsule", self.fur, (0, -seg[1] / 2, 0), (wid[1], seg[1] / 2 + wid[1] * 0.3, wid[1])), tip])
            out.append(pivot("Trunk", (0, -hh * 0.1, hl * 0.42), (-15, 0, 0), [
                mesh("Mesh", "Capsule", self.fur, (0, -seg[0] / 2, 0), (wid[0], seg[0] / 2 + wid[0] * 0.3, wid[0])), mid]))
            self.drive("Neck/Head/Trunk", "localEulerAngles.x", -15)
            self.drive("Neck/Head/Trunk/Mid", "localEulerAngles.x", 12)
            self.drive("Neck/Head/Trunk/Mid/Tip", "localEulerAngles.x", 12)
            for side in (-1, 1):
                out.append(mesh("Tusk" + ("L" if side < 0 else "R"), "Capsule", "horn-ivory",
                                (side * hw * 0.26, -hh * 0.5, hl * 0.62), (hw * 0.1, hh * 0.45, hw * 0.1), (-55, 0, side * 6)))
        elif kind == "rhinoceros":
            # The long front horn on the nose sweeps up and forward, the short one behind it.
            out.append(mesh("Horn", "Capsule", "horn-ivory", (0, hh * 0.5, hl * 0.72), (hw * 0.3, hh * 0.62, hw * 0.34), (-12, 0, 0)))
            out.append(mesh("Horn2", "Capsule", "horn-ivory", (0, hh * 0.5, hl * 0.4), (hw * 0.2, hh * 0.32, hw * 0.22), (-8, 0, 0)))
        elif kind == "stag":
            # Antlers: a beam on each side, swept back and out, with three tines.
            for side in (-1, 1):
                beam = hh * 2.3
                tines = [mesh(f"Tine{i}", "Capsule", "antler", (0, beam * f, hw * 0.25),
                              (hw * 0.09, beam * 0.22, hw * 0.09), (40, 0, 0)) for i, f in enumerate((0.3, 0.6, 0.9))]
                out.append(pivot("Antler" + ("L" if side < 0 else "R"), (side * hw * 0.25, hh * 0.4, -hl * 0.05),
                                 (-15, 0, side * -28), [
                    mesh("Beam", "Capsule", "antler", (0, beam / 2, 0), (hw * 0.12, beam / 2, hw * 0.12))] + tines))
        elif kind == "buffalo":
            # Horns: a boss on the brow, curving out and up.
            out.append(mesh("Boss", "Sphere", "horn-grey", (0, hh * 0.42, -hl * 0.02), (hw * 0.9, hh * 0.3, hl * 0.35)))
            for side in (-1, 1):
                out.append(pivot("Horn" + ("L" if side < 0 else "R"), (side * hw * 0.4, hh * 0.42, 0), (0, 0, side * -105), [
                    mesh("Mesh", "Capsule", "horn-grey", (0, hw * 0.45, 0), (hw * 0.24, hw * 0.52, hw * 0.24)),
                    pivot("Up", (0, hw * 0.9, 0), (0, 0, side * 95), [
                        mesh("Mesh", "Capsule", "horn-grey", (0, hw * 0.24, 0), (hw * 0.15, hw * 0.32, hw * 0.15))])]))
        elif kind == "gazelle":
            for side in (-1, 1):
                out.append(mesh("Horn" + ("L" if side < 0 else "R"), "Capsule", "mark-black",
                                (side * hw * 0.2, hh * 1.25, -hl * 0.4), (hw * 0.14, hh * 1.1, hw * 0.14), (-30, 0, side * -8)))
        elif kind == "giraffe":
            for side in (-1, 1):
                out.append(mesh("Ossicone" + ("L" if side < 0 else "R"), "Cylinder", "mark-brown",
                                (side * hw * 0.2, hh * 0.75, -hl * 0.15), (hw * 0.14, hh * 0.35, hw * 0.14), (-10, 0, side * -8)))
        elif kind == "lion":
            out.append(mesh("Mane", "Sphere", "mane-lion", (0, hh * 0.05, -hl * 0.22), (hw * 2.0, hh * 2.05, hl * 1.15)))
        elif kind == "zebra":
            for i in range(3):
                out.append(mesh(f"Stripe{i}", "Cylinder", "mark-black", (0, 0, -hl * 0.25 + i * hl * 0.15),
                                (hw * 1.04, hl * 0.03, hh * 1.02), (90, 0, 0)))
        return out

    def _neck_extras(self, n, nw):
        kind = self.kind
        out = []
        if kind == "zebra":
            out.append(mesh("Mane", "Cube", "mark-black", (0, n * 0.5, -nw * 0.55), (nw * 0.2, n * 0.95, nw * 0.3)))
            for i in range(5):
                out.append(mesh(f"Stripe{i}", "Cylinder", "mark-black", (0, n * (0.1 + i * 0.19), 0),
                                (nw * 1.06, n * 0.035, nw * 1.2)))
        elif kind == "lion":
            out.append(mesh("Mane", "Sphere", "mane-lion", (0, n * 0.55, -nw * 0.1), (nw * 2.2, n * 1.4, nw * 2.1)))
        elif kind == "giraffe":
            out.append(mesh("Mane", "Cube", "mark-brown", (0, n * 0.5, -nw * 0.5), (nw * 0.25, n * 0.95, nw * 0.25)))
            for i in range(9):
                a = self.rng.uniform(0, 2 * math.pi)
                out.append(mesh(f"Spot{i}", "Sphere", "mark-brown",
                                (math.cos(a) * nw * 0.42, n * (0.08 + i * 0.1), math.sin(a) * nw * 0.48),
                                (nw * 0.5, nw * 0.55, nw * 0.5)))
        return out

    def _tail(self):
        s, H = self.s, self.H
        tl, tw, angle = s["tail"][0] * H, s["tail"][1] * H, s["tail"][2]
        parts = []
        if tl > 0:
            parts.append(mesh("Mesh", "Capsule", s["tailMat"] or self.fur, (0, 0, -tl / 2), (tw, tl / 2, tw), (90, 0, 0)))
        if s["tailTip"]:
            mat, size = s["tailTip"]
            size *= H
            parts.append(mesh("Tip", "Sphere", mat, (0, 0, -tl - size * 0.1), (size, size, size * 1.4)))
        y = self.bodyY + self.bodyH * 0.22
        z = -self.bodyL / 2 + (0.03 * self.L if tl > 0 else 0)
        self.parts.append(pivot("Tail", (0, y, z), (angle, 0, 0), parts))
        self.tailRest = angle
        self.drive("Tail", "localEulerAngles.x", angle)
        self.drive("Tail", "localEulerAngles.y", 0)

    def _body_point(self, z_frac, angle, inset=0.0):
        """A point on the torso's surface: z_frac in [-1, 1] along it, angle around it (0: right side,
        90: on top); inset moves it in by that much of the radius."""
        a, b = self.bodyW / 2, self.bodyH / 2
        half = self.bodyL / 2
        z = z_frac * half
        if self.s["body"] == "Sphere":
            f = math.sqrt(max(0.0, 1 - z_frac * z_frac))
        else:
            # Capsule stretched along the body: straight in the middle half, rounded ends.
            u = max(0.0, (abs(z) - half / 2) / (half / 2))
            f = math.sqrt(max(0.0, 1 - u * u))
        k = f * (1 - inset)
        return (a * k * math.cos(math.radians(angle)), self.bodyY + b * k * math.sin(math.radians(angle)), z), f

    def _markings(self):
        kind, H = self.kind, self.H
        if kind == "zebra":
            for i in range(11):
                zf = -0.85 + i * 0.17
                _, f = self._body_point(zf, 0)
                self.parts.append(mesh(f"Stripe{i}", "Cylinder", "mark-black", (0, self.bodyY, zf * self.bodyL / 2),
                                       (self.bodyW * f * 1.05, self.bodyL * 0.022, self.bodyH * f * 1.05), (90, 0, 0)))
            for leg in self.parts:
                if leg.get("name", "").startswith("Leg"):
                    top = leg["position"][1]
                    for j in range(3):
                        leg["children"].append(mesh(f"Stripe{j}", "Cylinder", "mark-black", (0, -top * (0.3 + j * 0.2), 0),
                                                    (self.s["legW"] * H * 1.15, top * 0.03, self.s["legW"] * H * 1.15)))
        spots = {"cheetah": ("mark-black", 46, 0.045, 0.35), "leopard": ("mark-rosette", 34, 0.075, 0.35),
                 "giraffe": ("mark-brown", 30, 0.11, 0.4), "hyena": ("mark-rosette", 16, 0.07, 0.35)}
        if kind in spots:
            mat, count, size, inset = spots[kind]
            d = size * H
            for i in range(count):
                zf = self.rng.uniform(-0.85, 0.8)
                ang = self.rng.uniform(-60, 240)
                p, f = self._body_point(zf, ang, inset * d / (self.bodyH / 2))
                self.parts.append(mesh(f"Spot{i}", "Sphere", mat, p, (d, d, d * 1.2)))
            for leg in self.parts:
                if leg.get("name", "").startswith("Leg"):
                    top = leg["position"][1]
                    w = self.s["legW"] * H
                    for j in range(3 if kind != "hyena" else 1):
                        a = self.rng.uniform(0, 2 * math.pi)
                        leg["children"].append(mesh(f"Spot{j}", "Sphere", mat,
                                                    (math.cos(a) * w * 0.38, -top * (0.15 + j * 0.22), math.sin(a) * w * 0.38),
                                                    (w * 0.45, w * 0.5, w * 0.45)))
        if kind in ("gazelle", "fox", "cheetah"):
            self.parts.append(mesh("Belly", "Capsule", "fur-cream", (0, self.bodyY - self.bodyH * 0.1, 0),
                                   (self.bodyW * 0.85, self.bodyL * 0.4, self.bodyH * 0.85), (90, 0, 0)))
        if kind == "bear":
            # The shoulder hump.
            self.parts.append(mesh("Hump", "Sphere", self.fur, (0, self.bodyY + self.bodyH * 0.28, self.bodyL * 0.22),
                                   (self.bodyW * 0.7, self.bodyH * 0.6, self.bodyL * 0.35)))
        if kind == "buffalo":
            self.parts.append(mesh("Hump", "Sphere", self.fur, (0, self.bodyY + self.bodyH * 0.2, self.bodyL * 0.25),
                                   (self.bodyW * 0.85, self.bodyH * 0.75, self.bodyL * 0.42)))
        if kind == "cheetah":
            # Ringed end of the tail.
            tail = next(p for p in self.parts if p["name"] == "Tail")
            tl, tw = self.s["tail"][0] * H, self.s["tail"][1] * H
            for j in range(3):
                tail["children"].append(mesh(f"Ring{j}", "Cylinder", "mark-black", (0, 0, -tl * (0.68 + j * 0.1)),
                                             (tw * 1.12, tl * 0.025, tw * 1.12), (90, 0, 0)))

    # ------------------------------------------------------------ clips

    def curves(self, clip, T):
        """Curves of every driven property for one clip: its keys, or its rest value held."""
        over = getattr(self, "_clip_" + clip)(T)
        out = []
        for (path, prop), rest in self.rest.items():
            keys = over.get((path, prop), [[0, rest]])
            c = {"component": "Transform", "property": prop, "keys": [[r3(t), r3(v)] for t, v in keys]}
            if path:
                c = {"path": path, **c}
            out.append(c)
        return out

    @staticmethod
    def wave(T, amp, phase=0.0, base=0.0, n=8, freq=1, fn=math.sin):
        return [[T * i / n, base + amp * fn(2 * math.pi * (freq * i / n + phase))] for i in range(n + 1)]

    def _gait(self, T, swing, phases, bob, rock, neckNod, tailSway):
        o = {}
        for leg, ph in zip(self.legs, phases):
            o[(leg, "localEulerAngles.x")] = self.wave(T, swing, ph)
        o[("", "localPosition.y")] = self.wave(T, bob, 0, n=8, fn=lambda a: abs(math.sin(a)))
        if rock:
            o[("", "localEulerAngles.x")] = self.wave(T, rock, 0.25)
        o[("Neck", "localEulerAngles.x")] = self.wave(T, neckNod, 0.1, base=self.neckTilt, freq=2)
        o[("Tail", "localEulerAngles.y")] = self.wave(T, tailSway, 0.0)
        if self.kind == "elephant":
            o[("Neck/Head/Trunk", "localEulerAngles.x")] = self.wave(T, 8, 0.2, base=-15)
            o[("Neck/Head/Trunk/Mid", "localEulerAngles.x")] = self.wave(T, 8, 0.35, base=12)
        if self.kind == "rabbit":
            for ear in ("EarL", "EarR"):
                o[(f"Neck/Head/{ear}", "localEulerAngles.x")] = self.wave(T, 6, 0.3, base=-12, freq=2)
        return o

    def _clip_walk(self, T):
        # Lateral walk: rear left, front left, rear right, front right, a quarter apart.
        return self._gait(T, self.s["walkSwing"], (0.25, 0.75, 0.0, 0.5), self.H * 0.015, 0, 3, 10)

    def _clip_run(self, T):
        # Gallop: the front pair and the rear pair nearly together, half a stride apart.
        o = self._gait(T, self.s["runSwing"], (0.0, 0.08, 0.5, 0.58), self.H * 0.06, 5, 6, 6)
        o[("Tail", "localEulerAngles.x")] = [[0, self.tailRest + 25], [T, self.tailRest + 25]]
        if self.kind == "rabbit":
            o[("Neck/Head/EarL", "localEulerAngles.x")] = [[0, -35], [T, -35]]
            o[("Neck/Head/EarR", "localEulerAngles.x")] = [[0, -35], [T, -35]]
        return o

    def _clip_idle(self, T):
        o = {("", "localPosition.y"): self.wave(T, self.H * 0.006, 0),
             ("Neck", "localEulerAngles.y"): [[0, 0], [0.5, 14], [1.0, 0], [1.5, -14], [2.0, 0]],
             ("Neck", "localEulerAngles.x"): self.wave(T, 3, 0.25, base=self.neckTilt - 2, n=4),
             ("Tail", "localEulerAngles.y"): self.wave(T, 18, 0, n=8, freq=2)}
        if self.kind == "elephant":
            o[("Neck/Head/Trunk", "localEulerAngles.x")] = self.wave(T, 10, 0, base=-12)
            o[("Neck/Head/Trunk/Mid/Tip", "localEulerAngles.x")] = self.wave(T, 15, 0.2, base=20)
            o[("Neck/Head/EarL", "localEulerAngles.y")] = self.wave(T, 12, 0, base=-22, freq=2)
            o[("Neck/Head/EarR", "localEulerAngles.y")] = self.wave(T, -12, 0, base=22, freq=2)
        return o

    def _clip_graze(self, T):
        # Down over half a second, nibbling, and up again at the end of the loop.
        g, rest = self.grazeNeck, self.neckTilt
        tilt = self.s["grazeTilt"]
        neck = [[0, rest], [0.5, g], [1.0, g - 4], [1.5, g], [2.0, g - 4], [2.5, g], [3.0, rest]]
        head = [[t, (tilt if 0 < t < 3 else 0) - v] for t, v in neck]
        o = {("Neck", "localEulerAngles.x"): neck, ("Neck/Head", "localEulerAngles.x"): head,
             ("Tail", "localEulerAngles.y"): self.wave(T, 15, 0, n=6, freq=3)}
        if self.kind == "elephant":
            # The trunk reaches for the grass instead of the mouth.
            o[("Neck/Head/Trunk", "localEulerAngles.x")] = [[0, -15], [0.5, 25], [1.5, 15], [2.5, 25], [3.0, -15]]
            o[("Neck/Head/Trunk/Mid", "localEulerAngles.x")] = [[0, 12], [0.5, 5], [1.5, 30], [2.5, 5], [3.0, 12]]
            o[("Neck/Head/Trunk/Mid/Tip", "localEulerAngles.x")] = [[0, 12], [0.5, 5], [1.5, 40], [2.5, 5], [3.0, 12]]
        return o

    def _clip_death(self, T):
        # Rolls about the forward axis onto its left side, the torso coming to rest on the
        # ground where the animal stood; legs stiffen, the neck goes slack.
        fall = [0, 0.35, 0.7, 0.95, 1.1]
        roll = [0, 12, 45, 92, 90]
        o = {("", "localEulerAngles.z"): list(zip(fall, roll))}
        side = self.bodyW / 2 * 0.9
        o[("", "localPosition.y")] = [[t, side * r / 90] for t, r in zip(fall, roll)]
        o[("", "localPosition.x")] = [[t, self.bodyY * 0.9 * r / 90] for t, r in zip(fall, roll)]
        for leg, spread in zip(self.legs, (-22, -12, 18, 28)):
            o[(leg, "localEulerAngles.x")] = [[0, 0], [0.4, spread * 0.5], [1.2, spread]]
        o[("Neck", "localEulerAngles.x")] = [[0, self.neckTilt], [1.2, min(self.neckTilt + 35, 95)]]
        o[("Neck/Head", "localEulerAngles.x")] = [[0, self.headRest], [1.2, -min(self.neckTilt + 35, 95) + 10]]
        o[("Tail", "localEulerAngles.x")] = [[0, self.tailRest], [1.2, -5]]
        return o

    def _clip_attack(self, T):
        # The lion's strike: a crouch, a lunge that rears the front up with a forepaw raised to
        # swipe, and back.
        t = [0, 0.15, 0.4, 0.55, T]
        o = {("", "localPosition.z"): list(zip(t, [0, -0.12, 0.55, 0.45, 0])),
             ("", "localPosition.y"): list(zip(t, [0, -0.06, 0.18, 0.12, 0])),
             ("", "localEulerAngles.x"): list(zip(t, [0, 6, -18, -12, 0])),
             ("LegFL", "localEulerAngles.x"): list(zip(t, [0, 12, -95, -70, 0])),
             ("LegFR", "localEulerAngles.x"): list(zip(t, [0, 12, -45, -30, 0])),
             ("LegRL", "localEulerAngles.x"): list(zip(t, [0, -20, 30, 20, 0])),
             ("LegRR", "localEulerAngles.x"): list(zip(t, [0, -20, 30, 20, 0])),
             ("Neck", "localEulerAngles.x"): list(zip(t, [self.neckTilt + v for v in (0, 12, -10, -5, 0)])),
             ("Tail", "localEulerAngles.x"): list(zip(t, [self.tailRest + v for v in (0, 20, 40, 30, 0)]))}
        return o


# ---------------------------------------------------------------- merging the static parts

def _as_part(o, materials):
    """A drawn part or a still joint as an entry of a mesh of parts: a joint becomes a group
    placing its own parts."""
    part = {"name": o["name"], "position": o["position"]}
    if "rotation" in o:
        part["rotation"] = o["rotation"]
    comps = {c["type"]: c for c in o.get("components", [])}
    kids = [_as_part(k, materials) for k in o.get("children", [])]
    if "MeshFilter" in comps:
        material = comps["MeshRenderer"]["material"]
        if material not in materials:
            materials.append(material)
        leaf = dict(part, mesh=comps["MeshFilter"]["mesh"], scale=o["scale"], submesh=materials.index(material))
        if not kids:
            return leaf
        # A drawn part with parts of its own: a group holding both (only leaves are scaled).
        leaf = {k: v for k, v in leaf.items() if k not in ("position", "rotation", "name")}
        return dict(part, parts=[leaf] + kids)
    return dict(part, parts=kids)


def _drawn(name, parts, materials):
    return [{"type": "MeshFilter", "mesh": {"name": name, "parts": parts}},
            {"type": "MeshRenderer", "materials": materials}]


def merge_static(kind, model_children, driven):
    """Every part the clips never move goes into one mesh of parts per moving joint; the
    model's own parts go in one mesh at the model's origin, the "Torso". Only the joints the
    clips drive stay parts of the model's renderer, so each joint is drawn in one draw per
    material. Returns the renderer's parts, parents before their children."""

    out = []

    def part(path, o, parts, materials):
        entry = {"path": path}
        for key in ("position", "rotation", "scale"):
            if key in o:
                entry[key] = o[key]
        if parts:
            entry["mesh"] = {"name": f"{kind}-{path.replace('/', '-').lower()}" if path != "Torso" else f"{kind}-body",
                             "parts": parts}
            entry["materials"] = materials
        out.append(entry)

    def joint(o, path):
        kept, parts, materials = [], [], []
        for child in o.get("children", []):
            cpath = f"{path}/{child['name']}"
            if cpath in driven:
                kept.append((child, cpath))
            else:
                parts.append(_as_part(child, materials))
        part(path, o, parts, materials)
        for child, cpath in kept:
            joint(child, cpath)

    kept, parts, materials = [], [], []
    for child in model_children:
        if child["name"] in driven:
            kept.append(child)
        else:
            parts.append(_as_part(child, materials))
    part("Torso", {}, parts, materials)
    for child in kept:
        joint(child, child["name"])
    return out


# ---------------------------------------------------------------- main

def main():
    root = os.path.normpath(ROOT)
    if not os.path.isdir(os.path.join(root, "templates")):
        sys.exit(f"no content folder at {root}")
    for name, colour in MARKINGS.items():
        dump(os.path.join(root, "materials", f"{name}.json"), {"color": colour})
    for kind, Name, L, H, hp, walk, run, maxRange, award, _score, colour in KINDS:
        dump(os.path.join(root, "materials", f"fur-{kind}.json"), {"color": colour})
        obj, clips, headPos = gameplay(kind, Name, L, H, hp, walk, run, maxRange, award)
        m = Model(kind, L, H, headPos)
        # The head's hit zone where the drawn head is at rest, and at least as big as it.
        zone = obj["children"][1]
        zone["position"] = vec(0, m.headY, m.headZ)
        for c in zone["components"]:
            if c["type"] == "SphereCollider":
                c["radius"] = r3(max(c["radius"], 0.55 * max(m.headSize)))
        for c in clips:
            c["curves"] = m.curves(c["name"], c["length"])
        driven = {path for path, _prop in m.rest if path}
        # The model's parts are posed by its clips and drawn by one renderer; the model stands
        # for the whole animal to the cameras: while none sees it (the player's view or the
        # map's), the animal stops thinking.
        obj["children"][0] = {"name": "Model",
                              "components": [{"type": "Animation", "playAutomatically": False, "clips": clips},
                                             {"type": "ModelRenderer", "parts": merge_static(kind, m.parts, driven)},
                                             {"type": "RenderOptimizer", "enemy": Name}]}
        dump(os.path.join(root, "templates", f"animal-{kind}.json"), obj)
    print(f"wrote {len(KINDS)} animal templates and their materials under {root}")


if __name__ == "__main__":
    main()
