#!/usr/bin/env python3
"""Puts the car's dials and buttons (car_hud.py) into the hunting level, in place: the rest of
content/scenes/hunt.json is left as it is. The driving levels get the same from
gen-driving-levels.py.

Run from the repository root: python3 tools/content/gen-car-hud.py"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import car_hud  # noqa: E402

SCENE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'scenes', 'hunt.json')


def main():
    with open(SCENE) as f:
        data = json.load(f)
    car_hud.apply(data, "GameController")
    # getting out: the bottom-right corner, clear of the dials on any screen from 4:3 up
    controls = car_hud.find(car_hud.find(data["objects"], "Canvas")["children"], "CarControls")
    exit_car = car_hud.find(controls["children"], "ExitCar")
    exit_car["position"] = [-(car_hud.MARGIN + 80), car_hud.MARGIN + 30, 0]
    for c in exit_car["components"]:
        if c["type"] == "Image":
            c["anchor"] = [1, 0]
    for c in exit_car["children"][0]["components"]:
        if c["type"] == "Text":
            c["anchor"] = [1, 0]
            c["alignment"] = "MiddleCenter"
    with open(SCENE, 'w') as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(SCENE))


if __name__ == '__main__':
    main()
