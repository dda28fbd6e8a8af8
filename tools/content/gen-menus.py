#!/usr/bin/env python3
"""Writes the scene flow's scenes and the options panel: content/scenes/splash.json,
menu.json, preview.json and content/templates/ui/options.json.

Run from the repository root after changing it, and commit what it writes:
    python3 tools/content/gen-menus.py
Adding a level: its scene name in preview()'s levels and its title in menu()'s LevelChoice
titles, at the same place in both."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')

def text(name, s, anchor, size, font=24, color=None, bold=False, align="MiddleCenter", active=True):
    c = {"type": "Text", "text": s, "anchor": anchor, "size": size, "fontSize": font}
    if color: c["color"] = color
    if bold: c["bold"] = True
    if align: c["alignment"] = align
    o = {"name": name, "components": [c]}
    if not active: o["active"] = False
    return o

def image(name, anchor, size, color, texture=None, extra=None, children=None, active=True):
    c = {"type": "Image", "anchor": anchor, "size": size, "color": color}
    if texture: c["texture"] = texture
    o = {"name": name, "components": [c] + (extra or [])}
    if children: o["children"] = children
    if not active: o["active"] = False
    return o

def button(name, label, anchor, size, calls, font=22, extra=None, color=(0.1, 0.08, 0.05, 0.75)):
    b = {"type": "Button", "onClick": [dict(target=t, method=m, **({"argument": a} if a is not None else {})) for t, m, a in calls]}
    return image(name, anchor, size, list(color), extra=[b] + (extra or []),
                 children=[text("Label", label, anchor, size, font=font, color=[1, 0.98, 0.93, 1])])

# The options panel's layout reference (a 16:9 screen in interface units) and the width
# below which it takes its portrait arrangement.
LAYOUT_WIDTH, LAYOUT_HEIGHT = 1280, 720
PORTRAIT_WIDTH = 720
TOP_RISE = 300  # how far the controls rise on a portrait screen
PORTRAIT_OFFSETS = dict(
    [(n, [0, TOP_RISE]) for n in ("Title", "Music", "MusicDown", "MusicUp", "Effects", "EffectsDown",
                                  "EffectsUp", "Mouse", "MouseDown", "MouseUp", "Invert", "Fullscreen",
                                  "WindowSize", "KeyPrev", "Key", "KeyNext", "ChangeKey", "ResetKeys")],
    Bindings=[256, 260], Bindings2=[-256, -49], Close=[0, -100])
# The bindings' small print grows back on a portrait screen, where the panel shrinks most.
PORTRAIT_GROWTH = {"Bindings": 1.3, "Bindings2": 1.3}

def narrow_fit(min_width, offset, scale=1.0):
    return {"type": "NarrowFit", "minWidth": min_width, "offset": offset, "scale": scale}

def centre(o):
    """Turns an element hung from a point of the screen (fractions) into one hung from the
    centre at the same place on the layout's reference screen; its children follow it."""
    for c in o["components"]:
        if "anchor" in c:
            fx, fy = c["anchor"]
            c["anchor"] = [0.5, 0.5]
            if "position" not in o:
                o["position"] = [round((fx - 0.5) * LAYOUT_WIDTH, 1), round((fy - 0.5) * LAYOUT_HEIGHT, 1), 0]
    for child in o.get("children", []):
        for c in child["components"]:
            if "anchor" in c:
                c["anchor"] = [0.5, 0.5]

def options_template():
    # The panel's controls all talk to the OptionsPanel on the template's root.
    T = "Options"
    rows = []
    def row(y, name, label_field, minus, plus):
        items = [text(name, "", [0.5, y], [300, 40], font=24, color=[1, 1, 1, 1])]
        if minus:
            items.append(button(name + "Down", "-", [0.3, y], [60, 44], [(T, minus[0], minus[1])], font=28))
        if plus:
            items.append(button(name + "Up", "+", [0.7, y], [60, 44], [(T, plus[0], plus[1])], font=28))
        return items
    children = [text("Title", "Options", [0.5, 0.87], [400, 50], font=34, bold=True, color=[1, 0.85, 0.5, 1])]
    children += row(0.76, "Music", "musicText", ("ChangeMusicVolume", -0.1), ("ChangeMusicVolume", 0.1))
    children += row(0.69, "Effects", "effectsText", ("ChangeEffectsVolume", -0.1), ("ChangeEffectsVolume", 0.1))
    children += row(0.62, "Mouse", "sensitivityText", ("ChangeMouseSensitivity", -0.1), ("ChangeMouseSensitivity", 0.1))
    children += [button("Invert", "", [0.5, 0.55], [300, 44], [(T, "ToggleInvertLook", None)], font=22),
                 button("Fullscreen", "Fullscreen / window", [0.38, 0.48], [250, 44], [(T, "ToggleFullscreen", None)], font=20),
                 button("WindowSize", "", [0.62, 0.48], [250, 44], [(T, "NextWindowSize", None)], font=20),
                 # Remapping: "<" and ">" pick a binding, Change waits for its new key.
                 button("KeyPrev", "<", [0.2, 0.41], [60, 44], [(T, "SelectKey", -1.0)], font=28),
                 text("Key", "", [0.36, 0.41], [340, 40], font=20, color=[1, 1, 1, 1]),
                 button("KeyNext", ">", [0.52, 0.41], [60, 44], [(T, "SelectKey", 1.0)], font=28),
                 button("ChangeKey", "Change", [0.63, 0.41], [140, 44], [(T, "OnBtnChangeKey", None)], font=20),
                 button("ResetKeys", "Reset keys", [0.77, 0.41], [160, 44], [(T, "OnBtnResetKeys", None)], font=20),
                 text("Bindings", "", [0.3, 0.18], [500, 260], font=14, color=[0.9, 0.9, 0.9, 1], align="UpperLeft"),
                 text("Bindings2", "", [0.7, 0.18], [500, 260], font=14, color=[0.9, 0.9, 0.9, 1], align="UpperLeft"),
                 button("Close", "Close", [0.5, 0.06], [200, 44], [(T, "OnBtnOptionsClose", None)], font=24)]
    # The layout above is drawn for a 1280x720 screen. Each control hangs from the screen's
    # centre at its place there in interface units, so that the panel keeps its shape on any
    # screen rather than squeezing sideways, and the panel shrinks to fit a narrower one.
    for c in children:
        centre(c)
    # A portrait screen has room above and below but none across: the key bindings' two
    # columns go one above the other, the controls above them, Close below.
    for name, offset in PORTRAIT_OFFSETS.items():
        child = next(c for c in children if c["name"] == name)
        child["components"].append(narrow_fit(PORTRAIT_WIDTH, offset, PORTRAIT_GROWTH.get(name, 1.0)))
    # The invert and window buttons show their state in their own label.
    panel = image("Panel", [0.5, 0.5], [4000, 4000], [0.07, 0.06, 0.05, 1], children=children, active=False,
                  extra=[narrow_fit(1060, [0, 0], 0.9), narrow_fit(PORTRAIT_WIDTH, [0, 0], 0.5)])
    return {"name": T, "components": [{"type": "OptionsPanel", "panel": T + "/Panel",
                                        "musicText": T + "/Panel/Music", "effectsText": T + "/Panel/Effects",
                                        "sensitivityText": T + "/Panel/Mouse", "invertText": T + "/Panel/Invert/Label",
                                        "windowText": T + "/Panel/WindowSize/Label", "bindingsText": T + "/Panel/Bindings", "bindingsText2": T + "/Panel/Bindings2",
                                        "keyText": T + "/Panel/Key"}],
            "children": [panel]}

def advert_overlay():
    """The local advert's face over everything: the menu's periodic advert, and one still
    showing when the preview starts (the preview holds its load until it ends)."""
    A = "AdvertOverlay"
    return {"name": A, "components": [{"type": "Canvas", "referenceHeight": 720, "sortingOrder": 10},
                                      {"type": "RewardedAdPanel", "panel": A + "/Advert",
                                       "countdownText": A + "/Advert/Countdown", "prefix": "Back in "}],
            "children": [
                image("Advert", [0.5, 0.5], [4000, 4000], [0.05, 0.05, 0.07, 1], active=False, children=[
                    text("Title", "Advert (local stand-in)", [0.5, 0.62], [600, 60], font=30, bold=True,
                         color=[1, 1, 1, 1]),
                    text("Countdown", "", [0.5, 0.5], [400, 50], font=26, color=[1, 0.85, 0.3, 1]),
                    button("Close", "Close", [0.5, 0.36], [240, 50], [(A, "Close", None)], color=(0.25, 0.2, 0.12, 1)),
                ]),
            ]}

def splash():
    return {"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720}], "children": [
            image("Background", [0.5, 0.5], [4000, 4000], [0.08, 0.06, 0.04, 1]),
            image("Logo", [0.5, 0.55], [640, 320], [1, 1, 1, 0], texture="logo",
                  extra=[{"type": "ScreenFader", "nextLevelName": "menu"}]),
        ]},
        # The saved-data migration runs here, at every start of the game. The version code
        # goes up by one with every release.
        {"name": "Patches", "components": [{"type": "Patches", "newVersionCode": 1}]},
    ]}

def menu():
    M = "Menu"
    C = "Canvas"
    buttons = [
        button("Start", "Start", [0.5, 0.62], [320, 64], [(M, "OnStartBtn", None)], font=30),
        button("PreviousLevel", "<", [0.33, 0.52], [56, 50], [(M, "OnBtnPreviousLevel", None)], font=28),
        button("NextLevel", ">", [0.67, 0.52], [56, 50], [(M, "OnBtnNextLevel", None)], font=28),
        button("Garage", "Garage", [0.5, 0.42], [320, 56], [(M, "OnGarageBtn", None)]),
        button("OptionsBtn", "Options", [0.5, 0.33], [320, 56], [(C + "/Options", "OnBtnOptions", None)]),
        button("Exit", "Exit", [0.5, 0.24], [320, 56], [(M, "OnExitBtn", None)], extra=[{"type": "EscapeButton"}]),
        button("Rate", "Rate the game", [0.14, 0.10], [220, 48], [(M, "OnBtnRate", None)], font=18),
        button("Join", "Our group", [0.32, 0.10], [180, 48], [(M, "OnBtnJoin", None)], font=18),
        button("Join2", "Second group", [0.5, 0.10], [180, 48], [(M, "OnBtnJoin2", None)], font=18),
        button("Game1", "More game 1", [0.68, 0.10], [180, 48], [(M, "OnBtnGame1", None)], font=18),
        button("Game2", "More game 2", [0.86, 0.10], [180, 48], [(M, "OnBtnGame2", None)], font=18),
        button("Leaderboards", "Leaderboards", [0.86, 0.90], [200, 44], [(M, "OpenLeadBoard", None)], font=18),
        button("Achievements", "Achievements", [0.14, 0.90], [200, 44], [(M, "OpenAchiv", None)], font=18),
    ]
    exit_panel = image("ExitPanel", [0.5, 0.5], [560, 280], [0.07, 0.06, 0.05, 1], active=False, children=[
        text("Question", "Leave the savanna?", [0.5, 0.56], [480, 50], font=30, color=[1, 1, 1, 1]),
        button("Yes", "Exit", [0.42, 0.44], [160, 54], [(M, "OnBtnExitOk", None)]),
        button("No", "Stay", [0.58, 0.44], [160, 54], [(M, "OnBtnExitCancel", None)]),
    ])
    return {"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720}], "children": [
            image("Background", [0.5, 0.5], [4000, 4000], [0.16, 0.11, 0.05, 1]),
            image("Logo", [0.5, 0.86], [280, 140], [1, 1, 1, 1], texture="logo", extra=[{"type": "PebblefoxLink"}]),
            text("Title", "SAVANNA", [0.5, 0.72], [500, 60], font=44, bold=True, color=[1, 0.85, 0.5, 1]),
            text("Level", "", [0.5, 0.52], [300, 50], font=26, color=[1, 1, 1, 1]),
        ] + buttons + [
            text("Loading", "Loading...", [0.5, 0.5], [400, 60], font=36, color=[1, 1, 1, 1], active=False),
            exit_panel,
            {"template": "ui/options"},
        ]},
        {"name": M, "components": [
            {"type": "MainMenuController", "playLevelName": "preview", "garageLevelName": "garage",
             "loadingLbl": "Canvas/Loading", "exitPanel": "Canvas/ExitPanel"},
            # The menu offers the levels of the preview scene's list, in its order.
            {"type": "LevelChoice", "titles": ["Hunt", "Checkpoint course", "Gold run", "Gate race"], "label": "Canvas/Level"},
            {"type": "Utils"},
            {"type": "AdsPeriodically", "timeToShowAds": 180},
        ]},
        {"name": "Social", "components": [{"type": "SocialInstance"}]},
        # The leaderboards and achievements screens, by name for a button or a script.
        {"name": "SocialControls", "components": [{"type": "SocialHelper"}]},
        {"name": "Social2", "components": [{"type": "Social2"}]},
        advert_overlay(),
    ]}

def preview():
    return {"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720}], "children": [
            text("Title", "Into the savanna", [0.5, 0.36], [600, 60], font=36, bold=True, color=[1, 0.85, 0.5, 1]),
            text("Hint", "W A S D move and drive, the mouse looks and shoots, E gets in the car, Q gets out.",
                 [0.5, 0.26], [900, 40], font=20, color=[0.9, 0.9, 0.9, 1]),
        ]},
        # A plain dark backdrop behind the screen texture and the texts.
        {"name": "Camera", "components": [
            {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.12, 0.09, 0.04, 1]},
        ]},
        # The logo as a screen texture, a third of the screen high on any screen shape.
        {"name": "Logo", "position": [0.5, 0.6, 0], "components": [
            {"type": "GUITexture", "texture": "logo"},
            {"type": "GUIAspectRatioScale", "sizeBy": "Height", "sizePercent": 33},
        ]},
        {"name": "Preview", "components": [
            # One scene name per level; the menu's LevelChoice lists their titles in this order.
            {"type": "PreviewSceneController", "levels": ["hunt", "drive-course", "drive-laps", "drive-race"]},
            {"type": "AdsRunAtStart"},
        ]},
        advert_overlay(),
    ]}

def dump(path, obj):
    with open(path, 'w') as f:
        json.dump(obj, f, indent=1)
        f.write('\n')


os.makedirs(ROOT + '/templates/ui', exist_ok=True)
dump(ROOT + '/templates/ui/options.json', options_template())
dump(ROOT + '/scenes/splash.json', splash())
dump(ROOT + '/scenes/menu.json', menu())
dump(ROOT + '/scenes/preview.json', preview())
