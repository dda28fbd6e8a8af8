#!/usr/bin/env python3
"""Writes the three driving levels (content/scenes/drive-course.json, drive-laps.json,
drive-race.json), the cars they drive (content/templates/driving-cars/) and the materials
they use. Run from the source folder and commit what it writes:

    python3 tools/content/gen-driving-levels.py

Every level shares one layout of the driver's interface and the level controller on
"MAIN"; each has its own ground, scenery, music and mission. The scripts under
content/scripts/drive-*.sim were written against the positions below: move a gate, cube or
pack only together with them.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import car_hud  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")

# The garage's cars, in the garage's order: the index is the car number.
CARS = ["Jeep", "Buggy", "Truck", "Pickup", "Racer"]
# Where each car's roof sits (local to the car), from content/templates/cars/.
ROOFS = {"Jeep": ([0, 2.1, -0.4], [1.62, 0.3, 1.8]), "Buggy": ([0, 1.55, -0.3], [1.26, 0.3, 1.08]),
         "Truck": ([0, 2.9, 1.6], [1.98, 0.3, 1.71]), "Pickup": ([0, 2.2, 0.8], [1.71, 0.3, 1.53]),
         "Racer": ([0, 1.25, -0.3], [1.26, 0.3, 1.53])}
BODIES = {"Jeep": ([0, 1.1, 0], [2.2, 1.8, 4.6]), "Buggy": ([0, 0.9, 0], [1.9, 1.4, 3.6]),
          "Truck": ([0, 1.6, 0], [2.6, 2.6, 6.0]), "Pickup": ([0, 1.2, 0], [2.2, 1.6, 5.2]),
          "Racer": ([0, 0.75, 0], [2.0, 1.0, 4.6])}


def write(path, data):
    full = os.path.join(CONTENT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote", full)


def comp(kind, **fields):
    d = {"type": kind}
    d.update(fields)
    return d


def obj(name, components=None, children=None, **keys):
    o = {"name": name}
    o.update(keys)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


# ---- materials ---------------------------------------------------------------------------

MATERIALS = {
    "ground-sand": {"color": [0.78, 0.66, 0.44]},
    "ground-clay": {"color": [0.62, 0.42, 0.3]},
    "ground-steppe": {"color": [0.55, 0.6, 0.34]},
    "gate-post": {"color": [0.92, 0.92, 0.95]},
    "gate-banner": {"color": [0.95, 0.35, 0.15], "emission": [0.25, 0.08, 0.02]},
    "race-banner": {"color": [0.2, 0.45, 0.95], "emission": [0.04, 0.1, 0.25]},
    "finish-banner": {"color": [0.95, 0.95, 0.95], "emission": [0.2, 0.2, 0.2]},
    "gold": {"color": [1.0, 0.8, 0.2], "emission": [0.35, 0.25, 0.02]},
    "money-pack": {"color": [0.3, 0.75, 0.35], "emission": [0.05, 0.2, 0.05]},
}

# ---- the cars ----------------------------------------------------------------------------


def car_template(index, name):
    roof_at, roof_size = ROOFS[name]
    body_at, body_size = BODIES[name]
    return {
        "template": "player-cars/" + name,
        "components": [
            comp("CarSettingsLevel", carId=index, colorableParts=[name + "/Body", name + "/Cabin"]),
            comp("DamageParts", deformMeshesList=[name + "/Body", name + "/Cabin"]),
            comp("MeshDeformation"),
        ],
        "children": [
            # Only an overturned car touches the ground up here.
            obj("RollOver", [comp("BoxCollider", isTrigger=True, size=roof_size), comp("Perevorot")],
                position=[roof_at[0], roof_at[1] + 0.1, roof_at[2]]),
            # The pickup cubes and money packs count the car by this tag.
            obj("PickupZone", [comp("BoxCollider", isTrigger=True, size=body_size)], tag="Player", position=body_at),
            # The driver in the seat, and the view from the driver's eyes that the camera button
            # switches on and off; the view hides the driver, whose head it looks out of.
            obj("Driver", children=[
                obj("Head", [comp("MeshFilter", mesh="Sphere"), comp("MeshRenderer", material="mark-brown")],
                    position=[0, 0.3, 0], scale=[0.26, 0.3, 0.28]),
                obj("Torso", [comp("MeshFilter", mesh="Cube"), comp("MeshRenderer", material="mark-black")],
                    position=[0, -0.05, -0.05], scale=[0.42, 0.45, 0.26]),
            ], position=seat(name)),
            obj("DriverView", [comp("Camera", fieldOfView=70, nearClipPlane=0.05, farClipPlane=1500, depth=0.5),
                               comp("DriverCamera", meshes=[name + "/Driver"])],
                active=False, position=[seat(name)[0], seat(name)[1] + 0.32, seat(name)[2] + 0.12]),
            # The camera button's third view, up on the roof: it rides on the base car's own
            # roof part, wherever that car's template puts it.
            obj("FixedView", [comp("Camera", fieldOfView=65, nearClipPlane=0.05, farClipPlane=1500, depth=0.5),
                              comp("CamFixTo", target=name + "/Roof")], active=False),
        ],
    }


def seat(name):
    """The driver's seat: left of the middle, under the roof."""
    roof_at = ROOFS[name][0]
    return [-0.35, round(roof_at[1] - 0.75, 2), roof_at[2]]


def car_list(start, kinematic):
    cars = []
    for i, name in enumerate(CARS):
        c = {"template": "driving-cars/" + name, "name": name, "position": [start[0] + 8 * (i + 1), 0.5, start[2]]}
        if kinematic:
            # Held still until the countdown lets it go.
            c["overrides"] = [{"type": "Rigidbody", "isKinematic": True}]
        cars.append(c)
    return obj("Cars", [comp("GameCarList")], cars)


# ---- the interface -----------------------------------------------------------------------


def button(name, label, anchor, size, calls, color=(0, 0, 0, 0.5), text_color=(1, 1, 1, 1), font=20, active=True,
           position=None, extra=()):
    o = obj(name, [comp("Image", anchor=anchor, size=size, color=list(color)),
                   comp("Button", onClick=calls), *extra],
            [obj("Label", [comp("Text", text=label, anchor=anchor, size=size, fontSize=font, color=list(text_color),
                                alignment="MiddleCenter")])])
    if position is not None:
        o["position"] = position
    if not active:
        o["active"] = False
    return o


def nav(panel, names):
    """Arrows or the pad's cross choose a button of the panel, Enter, Space or the pad's A press it."""
    return comp("MenuNavigation", buttons=["%s/%s" % (panel, n) for n in names])


def call(target, method, argument=None):
    c = {"target": target, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def label(name, text, anchor, size, font=20, color=(1, 1, 1, 1), bold=False, position=None, extra=()):
    o = obj(name, [comp("Text", text=text, anchor=anchor, size=size, fontSize=font, color=list(color), bold=bold,
                        alignment="MiddleCenter"), *extra])
    if position is not None:
        o["position"] = position
    return o


# The interface is laid out in units of the canvas, 720 high whatever the screen (the width is
# 720 x its aspect: 1280 at 16:9, 960 at 4:3, 405 on a 9:16 portrait screen), every piece hung
# from a screen edge or the centre.
MARGIN = car_hud.MARGIN
# Narrower than the car's HUD needs (car_hud.NARROW_WIDTH: the light buttons rise above the
# dials there) the pieces round them move too: the Walk button and the pedals' labels to the
# column right of the buttons, the money below the camera button, the clock and the mission's
# line below the driving keys' panel (which shrinks and stays at the top left).
NARROW = car_hud.NARROW_WIDTH
WALK_SCALE = 0.5        # the Walk button in that column: 110 units wide, clear of the buttons' 264
WALK_AT = (-130, 50)    # from the bottom-right corner: 20 units in from both edges
WALK_NARROW_AT = (-75, 370)
PEDALS = {"Brake": ((-200, 160), (-80, 300)), "Gas": ((-80, 160), (-80, 255))}
MONEY_AT = (0, -45)           # from the top centre
MONEY_NARROW_AT = (130, -154)  # below the camera button, right of the driving keys
# Screen texts are placed in fractions of the screen's height (0.5: the middle).
CLOCK_Y, CLOCK_NARROW_Y = 0.875, 0.75
STATUS_Y, STATUS_NARROW_Y = 0.815, 0.71
# Below them the course's gate count and praise float in front of the camera after each gate
# (3D texts: the same height of the screen at any width), and "You win!" under those, clear
# of the raised light buttons on a narrow screen, where it shrinks.
COUNT_Y, PRAISE_Y = 0.612, 0.66
WIN_Y, WIN_NARROW_Y, WIN_NARROW_SCALE = 0.55, 0.558, 0.75
# The panels: 380 units wide, inside a portrait screen's 405; the statistics (the level's
# goal is a long line) are wider and shrink round the centre below PANEL_NARROW units, with
# the game-over title above them and its buttons inside them, which show together.
PANEL_W = 380
STATS_W, STATS_H = 600, 400
PANEL_NARROW = STATS_W + 40
PANEL_NARROW_SCALE = 0.62
# What the panels hide beneath them (HudCover). The pause menus hide the clock and the
# countdown too, and so does the game over (the clock would run into its title): time stands
# still under both. While only the statistics show, the mission's clock runs on, and a hidden
# clock would stop, so it stays.
STATS_HIDES = ["Canvas/Play", "Canvas/PauseButton", "Canvas/CarControls", "Canvas/FootControls", "Canvas/Money",
               "Camera/Main Camera/Speedometer", "Camera/Main Camera/RevCounter"]
MISSION_HIDES = ["GUIController/Status"]
CLOCK_HIDES = ["GUIController/Clock"]
COUNTDOWN_HIDES = ["GUIController/Countdown"]


def centred(o, y):
    """Hangs a panel's part from the screen's centre, y units above it, so the panel's
    NarrowFit shrinks it with the panel."""
    o["position"] = [o.get("position", [0, 0, 0])[0], y, 0]
    for c in o.get("components", []):
        if "anchor" in c:
            c["anchor"] = [0.5, 0.5]
    for child in o.get("children", []):
        for c in child.get("components", []):
            if "anchor" in c:
                c["anchor"] = [0.5, 0.5]
    return o


def canvas(level, mission):
    """The HUD. In the mission levels the pause is the mission GUI's (Paused)."""
    pause = [call("GUIController", "SetPause")] if mission else [call("MAIN", "SetPause")]
    # Leaving a mission level from its pause: every sound was paused with it.
    leave = [call("GUIController", "AudioListenerUnpause")] if mission else []
    light = (1, 1, 1, 0.45)
    dark = (0.1, 0.1, 0.1, 1)
    walk_fit = car_hud.narrow_fit([WALK_NARROW_AT[0] - WALK_AT[0], WALK_NARROW_AT[1] - WALK_AT[1]], WALK_SCALE)
    pedals = [label(n, t, [1, 0], [120, 30], 18, c, True, position=[PEDALS[n][0][0], PEDALS[n][0][1], 0],
                    extra=[car_hud.narrow_fit([PEDALS[n][1][0] - PEDALS[n][0][0], PEDALS[n][1][1] - PEDALS[n][0][1]])])
              for n, t, c in (("Brake", "BRAKE (S)", (1, 0.6, 0.5, 1)), ("Gas", "GAS (W)", (0.6, 1, 0.6, 1)))]
    children = [
        obj("Play", children=[
            button("EnterExit", "Walk / Drive (Q / E)", [1, 0], [220, 60], [call("MAIN", "EnterExitCar")],
                   position=[WALK_AT[0], WALK_AT[1], 0], extra=[walk_fit]),
            # in the Walk button's place: an overturned car shows it instead
            button("ResetCar", "Reset car", [1, 0], [220, 60], [call("MAIN", "OnBtnResetCar")],
                   color=(0.8, 0.3, 0.1, 0.8), active=False, position=[WALK_AT[0], WALK_AT[1], 0], extra=[walk_fit]),
            button("Statistics", "Stats", [1, 1], [110, 50], [call("MAIN", "OnBtnStatistic", True)], font=18,
                   position=[-(MARGIN + 55), -(MARGIN + 25), 0]),
        ]),
        button("PauseButton", "Pause (Esc)", [0, 1], [150, 50], pause, font=18, position=[MARGIN + 75, -(MARGIN + 25), 0]),
        obj("CarControls", children=[
            button("LeftLight", "< Left", [0.06, 0.08], [110, 50], [call("MAIN", "OnBtnOnLeftLight")], light, dark, 18),
            button("Hazard", "Hazard", [0.155, 0.08], [110, 50], [call("MAIN", "OnBtnEmergencyLight")], light, dark, 18),
            button("RightLight", "Right >", [0.25, 0.08], [110, 50], [call("MAIN", "OnBtnOnRightLight")], light, dark,
                   18),
            button("IndicatorsOff", "Off", [0.345, 0.08], [110, 50], [call("MAIN", "OnBtnOffLeftRightLight")], light,
                   dark, 18),
            button("Headlights", "Lights", [0.44, 0.08], [110, 50], [call("MAIN", "OnBtnFrontLight")], light, dark, 18),
            button("Horn", "Horn", [0.535, 0.08], [110, 50], [call("MAIN", "OnBtnHorn")], light, dark, 18),
            # Inside the driving panel: walking hides them with it.
            obj("Pedals", children=pedals),
            button("ChangeCam", "Camera", [1, 1], [110, 50],
                   [call("MAIN", "ChangeCamera"), call("CameraChoice", "Next")], font=18,
                   position=[-(MARGIN + 55), -(MARGIN + 85), 0]),
        ]),
        obj("FootControls", active=False, children=[
            label("Hint", "Drive (E)", [1, 0], [220, 40], 18, position=[WALK_AT[0], WALK_AT[1] + 94, 0]),
            obj("Crosshair", [comp("Image", texture="crosshair", anchor=[0.5, 0.5], size=[64, 64])]),
        ]),
        obj("Money", [comp("Text", text="0", anchor=[0.5, 1], size=[100, 40], fontSize=24,
                           color=[1, 0.85, 0.3, 1], bold=True, alignment="MiddleCenter"),
                      car_hud.narrow_fit([MONEY_NARROW_AT[0] - MONEY_AT[0], MONEY_NARROW_AT[1] - MONEY_AT[1]])],
            position=[MONEY_AT[0], MONEY_AT[1], 0]),
        obj("Messages"),
        # the red of a crash, beneath the panels (the game over opens over it)
        obj("Damaged", [comp("Image", anchor=[0.5, 0.5], size=[1280, 720], color=[0.8, 0, 0, 0.3])], active=False),
        obj("PauseMenu", [comp("Image", anchor=[0.5, 0.5], size=[PANEL_W, 500], color=[0, 0, 0, 0.65]),
                          nav("Canvas/PauseMenu", ["Resume", "Restart", "Stats", "Menu", "Options"]),
                          comp("HudCover", hide=STATS_HIDES + (MISSION_HIDES + CLOCK_HIDES + COUNTDOWN_HIDES if mission else []))], [
            label("Title", "Paused", [0.5, 0.72], [300, 60], 36),
            button("Resume", "Resume", [0.5, 0.6], [260, 56], [call("MAIN", "SetPause")]),
            button("Restart", "Restart", [0.5, 0.5], [260, 56], [call("MAIN", "OnRestartBtn")]),
            button("Stats", "Statistics", [0.5, 0.4], [260, 56], [call("MAIN", "OnBtnStatistic", True)]),
            button("Menu", "Menu", [0.5, 0.3], [260, 56], [call("MAIN", "OnMenuBtn")]),
            button("Options", "Options", [0.5, 0.2], [260, 56], [call("Canvas/Options", "OnBtnOptions")]),
        ], active=False),
        obj("StatisticsPanel", [comp("Image", anchor=[0.5, 0.5], size=[STATS_W, STATS_H], color=[0, 0, 0, 0.7]),
                                nav("Canvas/StatisticsPanel", ["Back"]),
                                comp("HudCover", hide=STATS_HIDES + (MISSION_HIDES if mission else [])),
                                car_hud.narrow_fit([0, 0], PANEL_NARROW_SCALE, PANEL_NARROW)], [
            centred(label("Title", "Statistics", [0.5, 0.5], [400, 60], 34), 150),
            centred(label("Level", level["title"], [0.5, 0.5], [560, 40], 22), 88),
            centred(label("Goal", level["goal"], [0.5, 0.5], [560, 40], 18), 44),
            centred(button("Back", "Back", [0.5, 0.5], [220, 56], [call("MAIN", "OnBtnStatistic", False)]), -150),
        ], active=False),
        # Shown together with the statistics (the game over opens both): its title above them and
        # its buttons inside them, over the statistics panel's dark face.
        obj("GameOver", [nav("Canvas/GameOver", ["Restart", "Menu"]),
                         *([comp("HudCover", hide=CLOCK_HIDES + COUNTDOWN_HIDES)] if mission else []),
                         car_hud.narrow_fit([0, 0], PANEL_NARROW_SCALE, PANEL_NARROW)], [
            centred(label("Title", "Game over", [0.5, 0.5], [400, 60], 40, bold=True), STATS_H / 2 + 38),
            centred(button("Restart", "Restart", [0.5, 0.5], [160, 56], [call("MAIN", "OnRestartBtn")],
                           position=[-90, 0, 0]), -62),
            centred(button("Menu", "Menu", [0.5, 0.5], [160, 56], [call("MAIN", "OnMenuBtn")], position=[90, 0, 0]),
                    -62),
        ], active=False),
    ]
    if mission:
        children += [
            # The mission GUI's pause menu: its children are switched, the panel stays on.
            obj("MissionPause", [nav("Canvas/MissionPause", ["Resume", "Restart", "Stats", "Menu", "Options"])], [
                # shown with the menu: its cover hides the HUD beneath
                obj("Back", [comp("Image", anchor=[0.5, 0.5], size=[PANEL_W, 500], color=[0, 0, 0, 0.65]),
                             comp("HudCover", hide=STATS_HIDES + MISSION_HIDES + CLOCK_HIDES + COUNTDOWN_HIDES)], active=False),
                label("Title", "Mission paused", [0.5, 0.72], [360, 60], 34),
                button("Resume", "Resume", [0.5, 0.6], [260, 56], [call("GUIController", "SetPause")]),
                button("Restart", "Restart", [0.5, 0.5], [260, 56], leave + [call("MAIN", "OnRestartBtn")]),
                button("Stats", "Statistics", [0.5, 0.4], [260, 56], [call("MAIN", "OnBtnStatistic", True)]),
                button("Menu", "Menu", [0.5, 0.3], [260, 56], leave + [call("MAIN", "OnMenuBtn")]),
                button("Options", "Options", [0.5, 0.2], [260, 56], [call("Canvas/Options", "OnBtnOptions")]),
            ]),
            obj("TimeIsOut", [comp("Image", anchor=[0.5, 0.5], size=[PANEL_W, 300], color=[0.3, 0, 0, 0.75]),
                              nav("Canvas/TimeIsOut", ["Retry", "Menu"])], [
                label("Title", "Time is out", [0.5, 0.62], [360, 60], 38),
                button("Retry", "Try again", [0.5, 0.5], [260, 56], leave + [call("MAIN", "OnRestartBtn")]),
                button("Menu", "Menu", [0.5, 0.4], [260, 56], leave + [call("MAIN", "OnMenuBtn")]),
            ], active=False),
            label("YouWin", "You win!", [0.5, WIN_Y], [PANEL_W, 80], 48, (1, 0.9, 0.3, 1), True,
                  extra=[car_hud.narrow_fit([0, round((WIN_NARROW_Y - WIN_Y) * 720, 2)], WIN_NARROW_SCALE)]),
        ]
        children[-1]["active"] = False
        # Children of the pause menu start hidden; the mission GUI shows them together.
        for c in children[-3]["children"]:
            c["active"] = False
    # The player's options, opened from the pause menu, over everything else.
    children.append({"template": "ui/options"})
    return obj("Canvas", [comp("Canvas", referenceHeight=720)], children)


def gui_controller(mission):
    """The mission GUI with its screen texts (clock, countdown, status line). Their fonts grow
    with the screen's height (GUITextResize: sized for 720 pixels), as the canvas does."""
    def screen(name, y, size, extra, narrow_y=None, active=True):
        comps = [comp("GUIText", text="", fontSize=size, anchor="MiddleCenter", alignment="MiddleCenter",
                      color=[1, 1, 1, 1]), comp("GUITextResize", basicHeight=720)] + extra
        if narrow_y is not None:
            comps.append(car_hud.narrow_fit([0, round(narrow_y - y, 3)]))
        o = obj(name, comps, position=[0.5, y, 0])
        if not active:
            o["active"] = False
        return o
    return obj("GUIController", [
        comp("GUIController", pedals="Canvas/CarControls/Pedals", menuPause="Canvas/MissionPause",
             menuTimeIsOut="Canvas/TimeIsOut", countdown="GUIController/Countdown", timerT="GUIController/Clock",
             missionStatus="GUIController/Status", labelYouWinT="Canvas/YouWin"),
        comp("Paused", guiController="GUIController"),
        comp("MissionRules", guiController="GUIController", **mission),
    ], [
        screen("Countdown", 0.62, 72, [comp("Countdown", timer="GUIController/Clock")], active=False),
        # a column at the top centre under the money, clear of the buttons in the corners and
        # of the driving keys' panel at the top left on any screen shape
        screen("Clock", CLOCK_Y, 26, [comp("Timer", guiController="GUIController")], CLOCK_NARROW_Y, active=False),
        screen("Status", STATUS_Y, 24, [], STATUS_NARROW_Y),
    ])


def fade_states():
    """A 3D text that stays a moment after each gate, then rises and shrinks away."""
    keys_y = [[0, 0], [1.0, 0], [1.6, 1.5]]
    shrink = [[0, 1], [1.0, 1], [1.6, 0]]
    fade = {"name": "fadeOut", "length": 1.6, "wrap": "Once", "curves": [
        {"component": "Transform", "property": "localScale.x", "keys": shrink},
        {"component": "Transform", "property": "localScale.y", "keys": shrink},
    ]}
    rest = {"name": "shown", "length": 0.1, "wrap": "Once", "curves": [
        {"component": "Transform", "property": "localScale.x", "keys": [[0, 1]]},
        {"component": "Transform", "property": "localScale.y", "keys": [[0, 1]]},
    ]}
    del keys_y
    return comp("Animator", states=[{"name": "shown", "clip": rest}, {"name": "fadeOut", "clip": fade}])


AHEAD = 6  # metres in front of the camera (60 degrees high)


def ahead_at(fraction):
    """How far above the camera's axis a thing AHEAD metres in front of it shows at this
    fraction of the screen's height."""
    return round((fraction - 0.5) * 2 * AHEAD * math.tan(math.radians(30)), 3)


def main_object(level):
    children = [
        obj("GameMusic", [comp("AudioSource", playOnAwake=False, loop=False, volume=0.6)]),
        obj("PauseMusic", [comp("AudioSource", playOnAwake=False, loop=True, volume=0.8)]),
    ]
    components = [
        comp("PlayerMoney", withSound=False, moneyTxt="Canvas/Money"),
        comp("GUIController2", pauseGUI="Canvas/PauseMenu", pedalsGUI="Canvas/CarControls/Pedals", buttonsGUI="Canvas/Play",
             enterExitBtn="Canvas/Play/EnterExit", changeCamBtn="Canvas/CarControls/ChangeCam", resetCarBtn="Canvas/Play/ResetCar",
             btnPause="Canvas/PauseButton", statisticPanel="Canvas/StatisticsPanel", damagedGui="Canvas/Damaged",
             gameOverGui="Canvas/GameOver", messagesGUI="Canvas/Messages", money="Canvas/Money",
             floatingMessages="floating-message"),
        comp("GameController", cameraCar="Camera", playerCar="Cars/Jeep", playerFirstPersonPrefab="player",
             carGui="Canvas/CarControls", fpsGui="Canvas/FootControls",
             **({"missionPause": "GUIController"} if level.get("mission") else {})),
        comp("MusicPlayer", audioClipGame=level["music"], audioClipPause="music_pause",
             audioClipLeaderboard="music_stats", gameMusic="MAIN/GameMusic", pauseMusic="MAIN/PauseMusic"),
        comp("CarButtons"),
        comp("CarLightsButtons", btnLeftLight="Canvas/CarControls/LeftLight",
             btnRightLight="Canvas/CarControls/RightLight", btnEmergencyLight="Canvas/CarControls/Hazard",
             btnFrontLight="Canvas/CarControls/Headlights"),
    ]
    if level.get("course"):
        # The course's count and praise float in front of the driver's camera.
        components.append(comp("CamFixTo", target="Camera/Main Camera"))
        children += [
            obj("chepointCounter", [comp("TextMesh", text="", characterSize=0.28, anchor="MiddleCenter",
                                         alignment="MiddleCenter", color=[1, 1, 1, 1]), fade_states()],
                position=[0, ahead_at(COUNT_Y), AHEAD]),
            obj("Award", [comp("TextMesh", text="", characterSize=0.36, anchor="MiddleCenter",
                               alignment="MiddleCenter", color=[1, 0.85, 0.2, 1]), fade_states()],
                position=[0, ahead_at(PRAISE_Y), AHEAD]),
        ]
    return obj("MAIN", components, children, tag="MAIN")


def camera(course):
    needle = lambda gauge: [comp("SpriteRenderer", color=[0.95, 0.2, 0.1, 1], size=[0.022, 0.28], sortingOrder=1)] + gauge
    main_cam = [comp("Camera", fieldOfView=60, farClipPlane=1500)]
    if course:
        main_cam += [comp("AudioSource", clip="gate", playOnAwake=False), comp("soundPlayer")]
    return obj("Camera", [comp("CarCamera", distance=8, height=3.2)], [
        obj("Main Camera", main_cam, [
            obj("Speedometer", [comp("SpriteRenderer", color=[0.08, 0.08, 0.1, 0.85], size=[0.34, 0.34])],
                [obj("Needle", needle([comp("Speedometr", topSpeed=150)]), position=[0, 0, -0.01])],
                position=[-0.3, -0.58, 2]),
            obj("RevCounter", [comp("SpriteRenderer", color=[0.08, 0.08, 0.1, 0.85], size=[0.34, 0.34])],
                [obj("Needle", needle([comp("Tachometr", topRPM=7000), comp("TachometrFeed")]),
                     position=[0, 0, -0.01])], position=[0.3, -0.58, 2]),
        ]),
    ], position=[0, 4, -10])


# ---- the world ---------------------------------------------------------------------------


def ground(material, size):
    return obj("Ground", [comp("BoxCollider", size=[size, 1, size], center=[0, -0.5, 0])], [
        obj("Surface", [comp("MeshFilter", mesh="Plane"), comp("MeshRenderer", material=material)],
            scale=[size / 10, 1, size / 10]),
    ], tag="Terrain", position=[0, 0, 0])


def scenery(seed, count, spread, keep_clear):
    rnd = random.Random(seed)
    items = []
    i = 0
    while len(items) < count:
        x, z = rnd.uniform(-spread, spread), rnd.uniform(-spread, spread)
        if any(abs(x - cx) < r and abs(z - cz) < r for cx, cz, r in keep_clear):
            continue
        if rnd.random() < 0.6:
            h = round(rnd.uniform(4, 8), 1)
            items.append(obj("Tree%d" % i, [comp("CapsuleCollider", radius=0.4, height=h, center=[0, h / 2, 0])], [
                obj("Trunk", [comp("MeshFilter", mesh="Cylinder"), comp("MeshRenderer", material="tree-bark")],
                    position=[0, h / 2, 0], scale=[0.6, h / 2, 0.6]),
                obj("Crown", [comp("MeshFilter", mesh="Sphere"), comp("MeshRenderer", material="tree-leaves")],
                    position=[0, h, 0], scale=[h * 0.9, h * 0.35, h * 0.9]),
            ], position=[round(x, 1), 0, round(z, 1)]))
        else:
            s = round(rnd.uniform(1.2, 3.2), 1)
            items.append(obj("Rock%d" % i, [comp("SphereCollider", radius=0.5), comp("MeshFilter", mesh="Sphere"),
                                            comp("MeshRenderer", material="rock-grey")],
                             position=[round(x, 1), s * 0.3, round(z, 1)], scale=[s, s * 0.6, s]))
        i += 1
    return obj("Scenery", children=items)


def gate(name, at, yaw, banner, components):
    """An arch the car drives through: two posts and a banner over a trigger volume."""
    return obj(name, [comp("BoxCollider", isTrigger=True, size=[9, 5, 1.5], center=[0, 2.5, 0])] + components, [
        obj("PostL", [comp("MeshFilter", mesh="Cylinder"), comp("MeshRenderer", material="gate-post")],
            position=[-4.8, 2.5, 0], scale=[0.35, 2.5, 0.35]),
        obj("PostR", [comp("MeshFilter", mesh="Cylinder"), comp("MeshRenderer", material="gate-post")],
            position=[4.8, 2.5, 0], scale=[0.35, 2.5, 0.35]),
        obj("Banner", [comp("MeshFilter", mesh="Cube"), comp("MeshRenderer", material=banner)],
            position=[0, 5.2, 0], scale=[10, 0.8, 0.2]),
    ], position=at, rotation=[0, yaw, 0])


def packs(positions):
    """Money packs that stay collected for the whole game."""
    children = [obj("Pack%d" % i, [comp("BoxCollider", isTrigger=True, size=[3, 3, 3]),
                                   comp("MeshFilter", mesh="Cube"), comp("MeshRenderer", material="money-pack"),
                                   comp("GoldPack", prize="MoneyPacks")],
                    position=p, scale=[0.9, 0.5, 0.6]) for i, p in enumerate(positions)]
    return obj("MoneyPacks", [comp("PrizeMoney", prizeAmount=500, money="MAIN",
                                   pack=["MoneyPacks/Pack%d" % i for i in range(len(positions))])], children)


def wildlife(seed):
    """Guineafowl trotting about the plain between random points; no collider, so the car
    drives through them and no gate or cube counts them."""
    rnd = random.Random(seed + 1)
    return obj("Wildlife", children=[
        {"template": "runner-guineafowl", "name": "Guineafowl%d" % i,
         "position": [round(rnd.uniform(-150, 150), 2), 0, round(rnd.uniform(-150, 150), 2)]}
        for i in range(1, 5)])


def level_scene(level, mission_objects, mission=None, start=(0, 0.5, 0), kinematic=False, pack_positions=None):
    level["mission"] = mission is not None
    objects = [
        obj("Sun", [comp("Light", intensity=1.1)], rotation=[50, 30, 0]),
        ground(level["ground"], 400),
        scenery(level["seed"], 45, 180, level["clear"]),
        wildlife(level["seed"]),
        obj("StartPoint", position=list(start), rotation=[0, 0, 0]),
        camera(bool(level.get("course"))),
        # Before "MAIN": the controller wakes to find only the chosen car live, and takes it.
        car_list(start, kinematic),
        # The camera button's choice: behind the car, the driver's view, or the one fixed on the
        # roof, of whichever car is driven (the others are switched off with their cars).
        obj("CameraChoice", [comp("CameraCycle", views=["Cars/%s/DriverView" % name, "Cars/%s/FixedView" % name])
                             for name in CARS]),
        canvas(level, mission is not None),
        main_object(level),
    ]
    if mission is not None:
        objects.append(gui_controller(mission))
    objects += mission_objects
    if pack_positions:
        objects.append(packs(pack_positions))
    return {"objects": objects}


# ---- the three levels --------------------------------------------------------------------

COURSE_GATES = [[0, 0, 40], [25, 0, 75], [60, 0, 95], [95, 0, 80], [115, 0, 45], [110, 0, 5],
                [85, 0, -30], [50, 0, -50], [15, 0, -60], [-20, 0, -45], [-40, 0, -10], [-25, 0, 20]]
LAP_CUBES = [[0, 1.2, 30], [20, 1.2, 60], [50, 1.2, 70], [70, 1.2, 40], [50, 1.2, 10]]
RACE_GATES = [[0, 0, 50], [40, 0, 90], [90, 0, 80], [110, 0, 30], [80, 0, -20]]
RACE_FINISH = [30, 0, -30]
COURSE_PACKS = [[60, 1, 40], [-30, 1, -60]]
LAPS_PACKS = [[35, 1, 35], [-15, 1, 60], [80, 1, -10]]


def course():
    level = {"title": "Checkpoint course", "goal": "Drive through all 12 gates before the clock runs out",
             "ground": "ground-sand", "seed": 11, "music": ["music_drive1", "music_game"], "course": True,
             "clear": [(g[0], g[2], 12) for g in COURSE_GATES] + [(0, 0, 20)]}
    gates = obj("CheckPoints", [comp("CheckPoints")], [
        gate("Gate%02d" % i, g, 0 if i % 2 == 0 else 45, "gate-banner", [comp("CheckPoint")])
        for i, g in enumerate(COURSE_GATES)])
    mission = {"timeLimit": 90, "preface": "Gates", "epilogue": "of %d" % len(COURSE_GATES),
               "course": "Camera/Main Camera"}
    return level_scene(level, [gates], mission, kinematic=True, pack_positions=COURSE_PACKS)


def laps():
    level = {"title": "Gold run", "goal": "Two laps over the gold cubes: every cube pays more",
             "ground": "ground-steppe", "seed": 23, "music": ["music_drive2", "music_drive1"],
             "clear": [(c[0], c[2], 10) for c in LAP_CUBES] + [(0, 0, 20)]}
    cubes = obj("Cubes", [comp("Checkpoints2")], [
        obj("Cube%d" % i, [comp("BoxCollider", isTrigger=True, size=[2.5, 2.5, 2.5]),
                           comp("MeshFilter", mesh="Cube"), comp("MeshRenderer", material="gold"),
                           comp("CheckCube")], position=c, scale=[1.2, 1.2, 1.2])
        for i, c in enumerate(LAP_CUBES)])
    return level_scene(level, [cubes], pack_positions=LAPS_PACKS)


def race():
    level = {"title": "Gate race", "goal": "Take the numbered gates in order, then the finish",
             "ground": "ground-clay", "seed": 37, "music": ["music_game", "music_drive2"],
             "clear": [(g[0], g[2], 12) for g in RACE_GATES + [RACE_FINISH]] + [(0, 0, 20)]}
    gates = obj("Gates", children=[
        gate("Gate%d" % i, g, 30 * i, "race-banner", [comp("CheckpointTrigger", id=i)])
        for i, g in enumerate(RACE_GATES)])
    finish = gate("Finish", RACE_FINISH, 90, "finish-banner",
                  [comp("FinishTrigger", checkpoint=[False] * len(RACE_GATES))])
    mission = {"timeLimit": 120, "preface": "Gates", "epilogue": "of %d in order" % len(RACE_GATES),
               "finish": "Finish"}
    return level_scene(level, [gates, finish], mission, kinematic=True)


def main():
    for name, m in MATERIALS.items():
        write("materials/%s.json" % name, m)
    for i, name in enumerate(CARS):
        write("templates/driving-cars/%s.json" % name, car_template(i, name))
    # the dials and the car's buttons are the hunting level's (car_hud.py); the panel of
    # driving keys goes below the pause button
    write("scenes/drive-course.json", car_hud.apply(course(), "MAIN", help_top=80))
    write("scenes/drive-laps.json", car_hud.apply(laps(), "MAIN", help_top=80))
    write("scenes/drive-race.json", car_hud.apply(race(), "MAIN", help_top=80))


if __name__ == "__main__":
    main()
