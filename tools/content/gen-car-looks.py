#!/usr/bin/env python3
"""Gives the five car templates (content/templates/cars/*.json) the look of cars, in place:
dark tyres with silver rims and hubs (children of the wheels, so they turn and steer with
them), glass all round the cabin, bumpers front and rear, a grille between the head lamps
and a dark sill along the sides. Everything is measured from each car's own body, cabin and
wheels, so every kind keeps its shape (the truck tall, the racer low), and nothing added has
a collider: the cars drive exactly as before. The parts the garage paints (body and cabin)
stay the painted ones. Run again after changing a car; it replaces what it added.

Run from the repository root: python3 tools/content/gen-car-looks.py"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')
CARS = ["Jeep", "Buggy", "Truck", "Pickup", "Racer"]
ADDED = ("Windscreen", "RearWindow", "SideWindowL", "SideWindowR", "BumperFront", "BumperRear", "Grille",
         "SillL", "SillR")
MATERIALS = {
    "car-tyre": {"color": [0.09, 0.09, 0.1]},
    "car-rim": {"color": [0.72, 0.73, 0.76]},
    "car-glass": {"color": [0.12, 0.16, 0.2, 0.85], "emission": [0.02, 0.03, 0.05]},
    "car-trim": {"color": [0.14, 0.14, 0.15]},
}


def part(name, position, scale, material, mesh="Cube", rotation=None):
    o = {"name": name, "position": [round(v, 3) for v in position], "scale": [round(v, 3) for v in scale]}
    if rotation is not None:
        o["rotation"] = rotation
    o["components"] = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": material}]
    return o


def child(o, name):
    return next((c for c in o.get("children", []) if c["name"] == name), None)


def dress(car):
    kids = [c for c in car["children"] if c["name"] not in ADDED]
    car["children"] = kids
    body, cabin = child(car, "Body"), child(car, "Cabin")
    (bx, by, bz), (bw, bh, bl) = body["position"], body["scale"]
    (cx, cy, cz), (cw, ch, cl) = cabin["position"], cabin["scale"]
    glass_h = ch * 0.62
    glass_y = cy + ch * 0.08
    t = 0.03  # glass and trim stand this far off the faces they lie on
    added = [
        part("Windscreen", [cx, glass_y, cz + cl / 2 + t / 2], [cw * 0.88, glass_h, t], "car-glass"),
        part("RearWindow", [cx, glass_y, cz - cl / 2 - t / 2], [cw * 0.8, glass_h * 0.9, t], "car-glass"),
        part("SideWindowL", [cx - cw / 2 - t / 2, glass_y, cz], [t, glass_h, cl * 0.84], "car-glass"),
        part("SideWindowR", [cx + cw / 2 + t / 2, glass_y, cz], [t, glass_h, cl * 0.84], "car-glass"),
        part("BumperFront", [bx, by - bh * 0.32, bz + bl / 2 + 0.08], [bw * 1.04, bh * 0.28, 0.16], "car-trim"),
        part("BumperRear", [bx, by - bh * 0.32, bz - bl / 2 - 0.08], [bw * 1.04, bh * 0.28, 0.16], "car-trim"),
        part("Grille", [bx, by + bh * 0.02, bz + bl / 2 + t / 2], [bw * 0.42, bh * 0.3, t], "car-trim"),
        part("SillL", [bx - bw / 2 - t / 2, by - bh * 0.38, bz], [t, bh * 0.18, bl * 0.7], "car-trim"),
        part("SillR", [bx + bw / 2 + t / 2, by - bh * 0.38, bz], [t, bh * 0.18, bl * 0.7], "car-trim"),
    ]
    car["children"] = kids + added
    for wheel in kids:
        if not wheel["name"].startswith("Wheel"):
            continue
        tyre = child(wheel, "Tyre")
        if tyre is None:
            continue
        for c in tyre["components"]:
            if c["type"] == "MeshRenderer":
                c["material"] = "car-tyre"
        d, w = tyre["scale"][0], tyre["scale"][1]
        rot = tyre.get("rotation", [0, 0, 90])
        wheel["children"] = [c for c in wheel["children"] if c["name"] not in ("Rim", "Hub")] + [
                             part("Rim", [0, 0, 0], [d * 0.62, w * 1.08, d * 0.62], "car-rim", "Cylinder", rot),
                             part("Hub", [0, 0, 0], [d * 0.22, w * 1.16, d * 0.22], "car-trim", "Cylinder", rot)]


def main():
    for name, m in MATERIALS.items():
        with open(os.path.join(ROOT, 'materials', name + '.json'), 'w') as f:
            json.dump(m, f, indent=1)
            f.write("\n")
    for name in CARS:
        path = os.path.join(ROOT, 'templates', 'cars', name + '.json')
        with open(path) as f:
            car = json.load(f)
        dress(car)
        with open(path, 'w') as f:
            json.dump(car, f, indent=1)
            f.write("\n")
        print("wrote", os.path.normpath(path))


if __name__ == '__main__':
    main()
