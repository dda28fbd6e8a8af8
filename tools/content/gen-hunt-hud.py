#!/usr/bin/env python3
"""Lays the hunting level's HUD out for every screen shape, in place in
content/scenes/hunt.json (the rest of the scene is left as it is): the car's dials and
buttons (car_hud.py, which the driving levels get from gen-driving-levels.py), the score and
the money with its coin at the top centre, the mini-map in one square with its frame at the
top right, and the statistics and game-over panels as one table with column headings and a
labelled total, hiding the rest of the HUD while they show. While a gun looks through its
scope, the score, money, help and map are hidden too, so nothing lies on the scope's black
surround.

Every element hangs from a screen edge or the centre and is measured in interface units of
the canvas (720 units high), so it scales with the screen's height.

Run from the repository root: python3 tools/content/gen-car-hud.py"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import car_hud  # noqa: E402

SCENE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'scenes', 'hunt.json')


def components(o, type_):
    return [c for c in o.get("components", []) if c["type"] == type_]


def set_text(o, **fields):
    for c in components(o, "Text"):
        c.update(fields)


def place_image(o, **fields):
    for c in components(o, "Image"):
        c.update(fields)


# What the panels and the scope hide.
PANEL_HIDES = ["Hints/HelpLine", "Canvas/Money", "Canvas/FootControls", "Canvas/CarControls", "Canvas/EnterCar", "MapFrame",
               "MiniMap/MapCamera", "CarCamera/Speedometer", "CarCamera/RevCounter"]
SCOPE_HIDES = ["Canvas/Money", "Canvas/FootControls/Score", "Canvas/FootControls/Help", "Canvas/EnterCar",
               "MapFrame", "MiniMap/MapCamera"]


def layout_top(data):
    objects = data["objects"]
    canvas = car_hud.find(objects, "Canvas")
    foot = car_hud.find(canvas["children"], "FootControls")
    score = car_hud.find(foot["children"], "Score")
    score["position"] = [0, -30, 0]
    set_text(score, anchor=[0.5, 1], size=[300, 40], alignment="MiddleCenter")
    # the first run's hint to collect a carcass, above the middle of the bottom edge
    foot["children"] = [c for c in foot["children"] if c["name"] != "CarcassHint"] + [car_hud.obj(
        "CarcassHint", [car_hud.comp("Text", text="Walk into the animal to collect it", anchor=[0.5, 0],
                                     size=[640, 40], fontSize=24, bold=True, color=[1, 0.85, 0.35, 1],
                                     alignment="MiddleCenter", raycastTarget=False),
                        car_hud.comp("CarcassHint")], position=[0, 150, 0])]
    money = car_hud.find(canvas["children"], "Money")
    money["position"] = [20, -68, 0]
    set_text(money, anchor=[0.5, 1], size=[100, 34], alignment="MiddleLeft")
    # on a portrait screen the mini-map's square reaches the top centre: the money goes below it
    money["components"] = [c for c in money["components"] if c["type"] != "NarrowFit"] + [
        car_hud.narrow_fit([0, -MONEY_NARROW_DROP])]
    money["children"] = [car_hud.obj("Coin", [car_hud.comp("Image", anchor=[0.5, 1], size=[30, 30],
                                                           texture="icon-coin", raycastTarget=False)],
                                     position=[-69, 0, 0])]
    # the mini-map and its frame: one square at the top right, from the screen's height
    frame = car_hud.find(objects, "MapFrame")
    frame["components"] = components(frame, "GUITexture") + [
        car_hud.comp("MapCorner", mapCamera="MiniMap/MapCamera", heightPercent=40, marginPercent=1.5)]
    line = car_hud.find(car_hud.find(objects, "Hints")["children"], "HelpLine")
    line["components"] = [c for c in line["components"] if c["type"] != "NarrowFit"] + [
        car_hud.narrow_fit([0, HELP_LINE_NARROW_Y - line["position"][1]], 1, HELP_LINE_NARROW)]
    # nothing on the scope's black surround
    canvas["components"] = components(canvas, "Canvas") + [car_hud.comp("HudCover", hide=SCOPE_HIDES,
                                                                        whileScoped=True)]


MONEY_NARROW_DROP = 142  # its bottom on the map's square's bottom edge
# The first seconds' hint to get in and out of the car: on a 4:3 screen it runs into the
# driving keys' panel and on a portrait one it would cross the mini-map as well, so below
# HELP_LINE_NARROW units of width it goes down to the band between the money and the Walk
# button (a screen text: its place is in fractions of the screen).
HELP_LINE_NARROW = 1100
HELP_LINE_NARROW_Y = 0.655
ROW = 27         # units between the table's rows
NAME_X, KILLS_X, POINTS_X = -150, 70, 200
PANEL_Y = -20    # the panel's centre below the screen's centre
PANEL_H = 600
PANEL_NARROW = 680        # units: the table's 640 and a margin
PANEL_NARROW_SCALE = 0.6  # 384 units wide, inside a portrait 9:16 screen's 405
BUTTONS_Y = -PANEL_H / 2 + 30  # in the panel
# Restart and Menu side by side in the middle (the game-over panel has no Back)
BUTTON_X = {"Back": -245, "Restart": -88, "Menu": 88}
BUTTON_W = {"Back": 130}
GOLD = [1, 0.85, 0.35, 1]


def cell(o, x, y, width, alignment, **extra):
    o["position"] = [x, y, 0]
    set_text(o, anchor=[0.5, 0.5], size=[width, ROW], alignment=alignment, **extra)


def text_obj(name, txt, x, y, width, alignment, font=18, **extra):
    o = car_hud.obj(name, [car_hud.comp("Text", text=txt, fontSize=font, raycastTarget=False)])
    cell(o, x, y, width, alignment, **extra)
    return o


def place_button(o, x, y):
    o["position"] = [x, y, 0]
    w = BUTTON_W.get(o["name"], 160)
    place_image(o, anchor=[0.5, 0.5], size=[w, 46], color=[0.42, 0.32, 0.14, 0.92])
    for label in o.get("children", []):
        set_text(label, anchor=[0.5, 0.5], size=[w, 46], alignment="MiddleCenter", color=[1, 1, 1, 1])


def layout_panels(data):
    canvas = car_hud.find(data["objects"], "Canvas")
    stats = car_hud.find(canvas["children"], "Statistics")
    # the table's parts are placed in the panel, which sits PANEL_Y below the screen's centre
    top = PANEL_H / 2
    place_image(stats, anchor=[0.5, 0.5], size=[640, PANEL_H], color=[0.03, 0.03, 0.02, 0.82])
    stats["position"] = [0, PANEL_Y, 0]
    rows = car_hud.find(stats["children"], "Rows")
    heading_y = top - 34
    first_y = heading_y - 38
    names = [r for r in rows["children"] if r["name"].endswith("Name")]
    for i, name in enumerate(names):
        kind = name["name"][:-len("Name")]
        y = first_y - i * ROW
        cell(name, NAME_X, y, 220, "MiddleLeft")
        cell(car_hud.find(rows["children"], kind + "Kills"), KILLS_X, y, 120, "MiddleCenter")
        cell(car_hud.find(rows["children"], kind + "Points"), POINTS_X, y, 140, "MiddleCenter")
    last_y = first_y - (len(names) - 1) * ROW
    total_y = last_y - 40
    kept = [c for c in stats["children"] if c["name"] not in ("Headings", "Rule", "TotalLabel")]
    for c in kept:
        if c["name"] == "Total":
            cell(c, POINTS_X, total_y, 140, "MiddleCenter", bold=True, color=GOLD, fontSize=22)
        elif c["name"] in BUTTON_X:
            place_button(c, BUTTON_X[c["name"]], BUTTONS_Y)
    headings = car_hud.obj("Headings", children=[
        text_obj("Animal", "Animal", NAME_X, heading_y, 220, "MiddleLeft", bold=True, color=GOLD),
        text_obj("Kills", "Kills", KILLS_X, heading_y, 120, "MiddleCenter", bold=True, color=GOLD),
        text_obj("Points", "Points", POINTS_X, heading_y, 140, "MiddleCenter", bold=True, color=GOLD),
    ])
    rule = car_hud.obj("Rule", [car_hud.comp("Image", anchor=[0.5, 0.5], size=[560, 2], color=[1, 1, 1, 0.5],
                                             raycastTarget=False)], position=[0, total_y + 20, 0])
    total_label = text_obj("TotalLabel", "Total", NAME_X, total_y, 220, "MiddleLeft", font=22, bold=True, color=GOLD)
    stats["children"] = [headings] + kept + [rule, total_label]
    # narrower than the table and a margin, the table and the game over's title and buttons
    # shrink together (the game over's parts hang from the centre, the table's from PANEL_Y)
    stats["components"] = components(stats, "Image") + [car_hud.comp("HudCover", hide=PANEL_HIDES),
                                                        car_hud.narrow_fit([0, 0], PANEL_NARROW_SCALE, PANEL_NARROW)]
    # the game-over title above the table, its buttons where the table's are
    over = car_hud.find(canvas["children"], "GameOver")
    over["components"] = [c for c in over.get("components", []) if c["type"] != "NarrowFit"] + [
        car_hud.narrow_fit([0, PANEL_Y * (1 - PANEL_NARROW_SCALE)], PANEL_NARROW_SCALE, PANEL_NARROW)]
    for c in over["children"]:
        if c["name"] == "Title":
            c["position"] = [0, PANEL_Y + top + 36, 0]
            set_text(c, anchor=[0.5, 0.5], size=[500, 60], alignment="MiddleCenter", bold=True)
        elif c["name"] in BUTTON_X:
            place_button(c, BUTTON_X[c["name"]], PANEL_Y + BUTTONS_Y)


def main():
    with open(SCENE) as f:
        data = json.load(f)
    car_hud.apply(data, "GameController")
    # getting out: the bottom-right corner, clear of the dials on any screen from 4:3 up
    controls = car_hud.find(car_hud.find(data["objects"], "Canvas")["children"], "CarControls")
    exit_car = car_hud.find(controls["children"], "ExitCar")
    exit_car["position"] = [-(car_hud.MARGIN + 80), car_hud.MARGIN + 30, 0]
    # on a portrait screen it rises with the buttons, above their block
    exit_car["components"] = [c for c in exit_car["components"] if c["type"] != "NarrowFit"] + [
        car_hud.narrow_fit([0, car_hud.BUTTONS_LIFT + car_hud.BUTTONS_TOP + 8 - car_hud.MARGIN])]
    for c in exit_car["components"]:
        if c["type"] == "Image":
            c["anchor"] = [1, 0]
    for c in exit_car["children"][0]["components"]:
        if c["type"] == "Text":
            c["anchor"] = [1, 0]
            c["alignment"] = "MiddleCenter"
    layout_top(data)
    layout_panels(data)
    with open(SCENE, 'w') as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(SCENE))


if __name__ == '__main__':
    main()
