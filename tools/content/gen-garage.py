#!/usr/bin/env python3
"""Writes the garage scene (content/scenes/garage.json) and its showroom materials.

The garage lists the player cars in their car numbers' order, which the hunting level's
and the driving levels' car lists follow: 0 Jeep, 1 Buggy, 2 Truck, 3 Pickup, 4 Racer.
Run from the source folder and commit what it writes:

    python3 tools/content/gen-garage.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

# name, price (0 = free from the start), its colours: (tint, state). Colour 0 is the car's
# own paint; every car has one open colour more, one opened by an advert, one by the daily
# bonus (index 3, the DailyBonus colour) and one marked as paid.
CARS = [
    ("Jeep", 0, [([0.42, 0.48, 0.28, 1], "Opened"), ([0.86, 0.78, 0.6, 1], "Opened"),
                 ([0.2, 0.3, 0.18, 1], "ClosedByAds"), ([0.95, 0.72, 0.12, 1], "ClosedByTime"),
                 ([0.1, 0.1, 0.12, 1], "ClosedByMoney")]),
    ("Buggy", 3000, [([0.95, 0.45, 0.1, 1], "Opened"), ([0.2, 0.6, 0.9, 1], "Opened"),
                     ([0.55, 0.9, 0.2, 1], "ClosedByAds"), ([0.95, 0.85, 0.2, 1], "ClosedByTime"),
                     ([0.7, 0.1, 0.6, 1], "ClosedByMoney")]),
    ("Truck", 8000, [([0.85, 0.87, 0.9, 1], "Opened"), ([0.55, 0.12, 0.1, 1], "Opened"),
                     ([0.25, 0.35, 0.2, 1], "ClosedByAds"), ([0.9, 0.7, 0.1, 1], "ClosedByTime"),
                     ([0.1, 0.12, 0.3, 1], "ClosedByMoney")]),
    ("Pickup", 15000, [([0.15, 0.3, 0.62, 1], "Opened"), ([0.9, 0.9, 0.88, 1], "Opened"),
                       ([0.6, 0.15, 0.1, 1], "ClosedByAds"), ([0.95, 0.75, 0.15, 1], "ClosedByTime"),
                       ([0.05, 0.05, 0.05, 1], "ClosedByMoney")]),
    ("Racer", 40000, [([0.8, 0.05, 0.08, 1], "Opened"), ([0.95, 0.95, 0.95, 1], "Opened"),
                      ([0.1, 0.4, 0.9, 1], "ClosedByAds"), ([1.0, 0.8, 0.0, 1], "ClosedByTime"),
                      ([0.08, 0.08, 0.08, 1], "ClosedByMoney")]),
]
TIME_COLOUR = 3
LOCK_LABELS = {2: "AD", 3: "", 4: "$"}

MATERIALS = {
    "garage-floor": {"color": [0.32, 0.33, 0.36]},
    "garage-wall": {"color": [0.62, 0.64, 0.68]},
    "garage-turntable": {"color": [0.16, 0.17, 0.2]},
    "garage-trim": {"color": [0.95, 0.55, 0.1]},
}


def text(name, label, anchor, size, font=20, color=(1, 1, 1, 1), bold=False, position=None):
    o = {"name": name, "components": [{"type": "Text", "text": label, "anchor": anchor, "size": size,
                                        "fontSize": font, "color": list(color), "alignment": "MiddleCenter",
                                        "bold": bold}]}
    if position:
        o["position"] = position
    return o


def button(name, label, anchor, size, calls, color=(0.1, 0.1, 0.12, 0.8), font=20, label_color=(1, 1, 1, 1),
           active=True, extra=None, children=None):
    o = {"name": name,
         "components": [{"type": "Image", "anchor": anchor, "size": size, "color": list(color)},
                        {"type": "Button", "onClick": calls}] + (extra or []),
         "children": ([text("Label", label, anchor, size, font, label_color)] if label else []) + (children or [])}
    if not active:
        o["active"] = False
    return o


def hide_self(path):
    """A dialog control that closes its dialog: the PanelSwitch on the control itself."""
    return {"target": path, "method": "Hide"}


def dialog(name, title, buttons, extra_children=None):
    path = f"Canvas/{name}"
    kids = [{"name": "Shade", "components": [{"type": "Image", "anchor": [0.5, 0.5], "size": [1600, 900],
                                              "color": [0, 0, 0, 0.45]}]},
            {"name": "Box", "components": [{"type": "Image", "anchor": [0.5, 0.5], "size": [560, 260],
                                            "color": [0.12, 0.13, 0.16, 0.96]}]},
            text("Title", title, [0.5, 0.58], [520, 80], 24)]
    kids += extra_children or []
    n = len(buttons)
    for i, (bname, label, calls) in enumerate(buttons):
        x = 0.5 + (i - (n - 1) / 2) * 0.15
        kids.append(button(bname, label, [x, 0.42], [170, 56], calls + [hide_self(f"{path}/{bname}")],
                           color=(0.95, 0.55, 0.1, 0.95), label_color=(0.08, 0.08, 0.1, 1),
                           extra=[{"type": "PanelSwitch", "panel": path}]))
    return {"name": name, "active": False, "children": kids}


def car_object(number, name, price, colours):
    swatches = "Canvas/ColorPanel"
    entity = []
    for c, (tint, state) in enumerate(colours):
        e = {"carColors": tint, "colorBtns": f"{swatches}/Swatch{c}", "colorState": state}
        if c in LOCK_LABELS:
            e["color_lock"] = f"{swatches}/Swatch{c}/Lock"
        entity.append(e)
    return {
        "template": f"cars/{name}",
        "active": False,
        "overrides": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False}],
        "components": [
            {"type": "CarLocked", "carLocked": price > 0, "carPrice": price},
            {"type": "ColorSetting", "carNum": number,
             "colorableParts": [f"Showroom/Turntable/{name}/Body", f"Showroom/Turntable/{name}/Cabin"],
             "carColorEntity": entity, "btnOpacity": 1.0},
            {"type": "DailyBonus", "carNum": number, "colorNum": TIME_COLOUR,
             "timer": f"{swatches}/Swatch{TIME_COLOUR}/Lock/Timer", "timer2": "Canvas/DialogTimeRemain/Time"},
        ],
    }


def showroom():
    cars = [car_object(i, n, p, c) for i, (n, p, c) in enumerate(CARS)]
    walls = []
    for name, pos, scale in [("BackWall", [0, 4, 14], [36, 8, 0.4]), ("LeftWall", [-14, 4, 0], [0.4, 8, 36]),
                             ("RightWall", [14, 4, 0], [0.4, 8, 36]), ("FrontWall", [0, 4, -14], [36, 8, 0.4]),
                             ("Ceiling", [0, 8.2, 0], [36, 0.4, 36])]:
        walls.append({"name": name, "position": pos, "scale": scale,
                      "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                     {"type": "MeshRenderer", "material": "garage-wall"}]})
    trims = [{"name": f"Trim{i}", "position": [x, 0.02, 0], "scale": [0.3, 0.02, 28],
              "components": [{"type": "MeshFilter", "mesh": "Cube"},
                             {"type": "MeshRenderer", "material": "garage-trim"}]} for i, x in enumerate([-7, 7])]
    return {
        "name": "Showroom",
        "children": [
            {"name": "Floor", "scale": [3, 1, 3],
             "components": [{"type": "MeshFilter", "mesh": "Plane"},
                            {"type": "MeshRenderer", "material": "garage-floor"}]},
            *walls, *trims,
            {"name": "Turntable", "position": [0, 0.12, 0],
             "children": [
                 {"name": "Disc", "position": [0, -0.06, 0], "scale": [8, 0.12, 8],
                  "components": [{"type": "MeshFilter", "mesh": "Cylinder"},
                                 {"type": "MeshRenderer", "material": "garage-turntable"}]},
                 {"name": "Pivot", "position": [0, 0.9, 0]},
                 *cars,
             ]},
            {"name": "KeyLight", "rotation": [45, 30, 0],
             "components": [{"type": "Light", "intensity": 0.9}]},
            {"name": "SpotLeft", "position": [-5, 7, -4], "rotation": [55, 50, 0],
             "components": [{"type": "Light", "lightType": "Spot", "color": [1, 0.95, 0.85], "intensity": 1.4,
                            "range": 20, "spotAngle": 60}]},
            {"name": "SpotRight", "position": [5, 7, -4], "rotation": [55, -50, 0],
             "components": [{"type": "Light", "lightType": "Spot", "color": [0.9, 0.95, 1], "intensity": 1.2,
                            "range": 20, "spotAngle": 60}]},
        ],
    }


def canvas():
    main = "MAIN"
    swatches = []
    for c in range(5):
        x = 0.5 + (c - 2) * 0.06
        lock_kids = []
        if c == TIME_COLOUR:
            lock_kids.append(text("Timer", "", [x, 0.255], [120, 24], 14, (1, 0.9, 0.5, 1)))
        children = []
        if c in LOCK_LABELS:
            children.append({"name": "Lock", "components": [
                {"type": "Image", "anchor": [x + 0.017, 0.205], "size": [26, 26], "color": [0.08, 0.08, 0.1, 0.9],
                 "raycastTarget": False}],
                "children": [text("Label", LOCK_LABELS[c] or "24h", [x + 0.017, 0.205], [26, 26], 11)] + lock_kids})
        swatches.append(button(f"Swatch{c}", "", [x, 0.19], [56, 56], [{"target": main, "method": "SetColor",
                                                                         "argument": c}],
                               color=(1, 1, 1, 1), children=children))
    packs = []
    for i, coins in enumerate([1000, 5000, 20000]):
        packs.append(button(f"Pack{coins}", f"{coins} coins", [0.5, 0.58 - i * 0.09], [300, 56],
                            [{"target": f"Canvas/ShopPanel/Pack{coins}", "method": "Purchase"}],
                            color=(0.95, 0.55, 0.1, 0.95), label_color=(0.08, 0.08, 0.1, 1),
                            extra=[{"type": "StorePack", "productId": f"coins_{coins}", "coins": coins,
                                    "grantTarget": main}]))
    shop = {"name": "ShopPanel", "active": False, "children": [
        {"name": "Box", "components": [{"type": "Image", "anchor": [0.5, 0.5], "size": [460, 440],
                                        "color": [0.12, 0.13, 0.16, 0.97]}]},
        text("Title", "Coin shop", [0.5, 0.74], [400, 50], 26, bold=True),
        text("Note", "Local store: packs are granted without payment", [0.5, 0.68], [440, 30], 14,
             (0.8, 0.8, 0.8, 1)),
        *packs,
        button("Close", "Close", [0.5, 0.25], [170, 50], [hide_self("Canvas/ShopPanel/Close")],
               extra=[{"type": "PanelSwitch", "panel": "Canvas/ShopPanel"}]),
    ]}
    ok = [("Ok", "OK", [])]
    kids = [
        text("Title", "GARAGE", [0.12, 0.94], [300, 50], 30, (1, 1, 1, 1), True),
        {"name": "Coins", "components": [{"type": "Image", "anchor": [0.86, 0.94], "size": [260, 50],
                                          "color": [0, 0, 0, 0.55]}],
         "children": [text("Money", "0", [0.88, 0.94], [180, 50], 26, (1, 0.85, 0.3, 1), True),
                      text("Coin", "coins", [0.8, 0.94], [80, 50], 16, (1, 0.85, 0.3, 1))]},
        button("Prev", "<", [0.06, 0.55], [70, 110], [{"target": main, "method": "OnBtnPrev"}], font=40),
        button("Next", ">", [0.94, 0.55], [70, 110], [{"target": main, "method": "OnBtnNext"}], font=40),
        button("Back", "< Menu (Esc)", [0.09, 0.06], [190, 50], [{"target": main, "method": "OnBtnExit"}], font=18),
        button("FreeCoins", "Free coins", [0.69, 0.06], [170, 50], [{"target": main, "method": "OnBtnFreeCoins"}],
               font=18),
        button("Shop", "Shop", [0.86, 0.06], [150, 50], [{"target": "Canvas/Shop", "method": "Show"}], font=18,
               extra=[{"type": "PanelSwitch", "panel": "Canvas/ShopPanel"}]),
        button("Select", "Select (Enter)", [0.5, 0.07], [230, 56], [{"target": main, "method": "OnBtnSelect"}],
               color=(0.95, 0.55, 0.1, 0.95), label_color=(0.08, 0.08, 0.1, 1)),
        {"name": "Selected", "active": False,
         "components": [{"type": "Image", "anchor": [0.5, 0.07], "size": [230, 56], "color": [0.15, 0.5, 0.2, 0.9]}],
         "children": [text("Label", "Selected", [0.5, 0.07], [230, 56], 20)]},
        {"name": "Price", "active": False, "children": [], "components": [
            {"type": "Text", "text": "price : 0", "anchor": [0.5, 0.15], "size": [300, 40], "fontSize": 24,
             "color": [1, 0.85, 0.3, 1], "alignment": "MiddleCenter", "bold": True}]},
        button("Buy", "Buy", [0.5, 0.07], [230, 56], [{"target": main, "method": "OnBtnBuy"}], active=False,
               color=(0.95, 0.55, 0.1, 0.95), label_color=(0.08, 0.08, 0.1, 1)),
        {"name": "Lock", "active": False,
         "components": [{"type": "Image", "anchor": [0.5, 0.8], "size": [160, 44], "color": [0.6, 0.1, 0.08, 0.9]}],
         "children": [text("Label", "LOCKED", [0.5, 0.8], [160, 44], 22, bold=True)]},
        {"name": "ColorPanel", "children": [
            {"name": "Back", "components": [{"type": "Image", "anchor": [0.5, 0.19], "size": [380, 80],
                                             "color": [0.55, 0.57, 0.6, 0.75], "raycastTarget": False}]},
            *swatches]},
        text("Hint", "Drag to turn the car  -  arrows page  -  Enter selects", [0.5, 0.885], [700, 30], 14,
             (0.85, 0.85, 0.85, 1)),
        dialog("DialogBuying", "Buy this car?", [("Yes", "Buy", [{"target": main, "method": "PlayerBuyCar"}]),
                                                 ("No", "Cancel", [])]),
        dialog("DialogNoMoney", "Not enough coins for this car", ok),
        dialog("DialogFreeCoins", "Watch an advert for free coins?",
               [("Watch", "Watch", [{"target": main, "method": "CheckInternetConnection"}]), ("No", "Close", [])]),
        dialog("DialogShowVideo", "Watch an advert to open this colour?",
               [("Watch", "Watch", [{"target": main, "method": "OnBtnShowRewardedVideo"}]), ("No", "Close", [])]),
        dialog("DialogTimeRemain", "This colour opens in", ok,
               [text("Time", "", [0.5, 0.52], [300, 40], 26, (1, 0.85, 0.3, 1), True)]),
        dialog("DialogNoConnection", "No connection to the internet", ok),
        dialog("DialogNoVideo", "No advert available right now", ok),
        shop,
    ]
    for kid in kids:
        pin(kid)
    return {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720}], "children": kids}


# Each element of the garage's screen hangs from a screen edge or the centre, with its offset
# in interface units (the canvas is 720 units high), so it keeps its place on any screen
# shape: laid out for 1280 x 720, where these offsets put everything where the fractions did,
# except the bottom right pair packed against the right edge so that it stays clear of the
# Select button down to 4:3. Elements not named keep their fractions (the centred panels).
REFERENCE_WIDTH = 1280
PINS = {"Title": 0, "Coins": 1, "Prev": 0, "Next": 1, "Back": 0, "FreeCoins": (1, -265), "Shop": (1, -95),
        "Select": 0.5, "Selected": 0.5, "Buy": 0.5, "Price": 0.5, "Lock": 0.5, "ColorPanel": 0.5}


def graphic_anchor(o):
    for c in o.get("components", []):
        if c["type"] in ("Image", "Text"):
            return c
    return None


def repin(o, anchor_x, parent_x):
    """Moves o's graphic to anchor_x; its object sits where its fraction put it at the
    reference width, less its parent's offset (children move with their parents)."""
    g = graphic_anchor(o)
    own_x = parent_x
    if g is not None:
        f = g["anchor"][0]
        own_x = (f - anchor_x) * REFERENCE_WIDTH
        g["anchor"] = [anchor_x, g["anchor"][1]]
        pos = o.get("position", [0, 0, 0])
        o["position"] = [round(own_x - parent_x, 2), pos[1], pos[2]]
    for child in o.get("children", []):
        repin(child, anchor_x, own_x)


def pin(o):
    rule = PINS.get(o["name"])
    if rule is None:
        return
    anchor_x, offset = rule if isinstance(rule, tuple) else (rule, None)
    repin(o, anchor_x, 0.0)
    if offset is not None:  # placed by hand: its children keep their place on it
        o["position"][0] = offset


def overlay():
    """The advert stand-in's panel and the loading screen, over everything."""
    return {"name": "Overlay", "components": [{"type": "Canvas", "referenceHeight": 720, "sortingOrder": 10},
                                              {"type": "RewardedAdPanel", "panel": "Overlay/Advert",
                                               "countdownText": "Overlay/Advert/Countdown"}],
            "children": [
                {"name": "Advert", "active": False, "children": [
                    {"name": "Shade", "components": [{"type": "Image", "anchor": [0.5, 0.5], "size": [1600, 900],
                                                      "color": [0.05, 0.05, 0.07, 0.97]}]},
                    text("Title", "Advert (local stand-in)", [0.5, 0.62], [600, 60], 30, bold=True),
                    text("Countdown", "", [0.5, 0.5], [400, 50], 26, (1, 0.85, 0.3, 1)),
                    button("Close", "Close (no reward)", [0.5, 0.36], [240, 50],
                           [{"target": "Overlay", "method": "Close"}]),
                ]},
                {"name": "Loading", "active": False, "children": [
                    {"name": "Shade", "components": [{"type": "Image", "anchor": [0.5, 0.5], "size": [1600, 900],
                                                      "color": [0, 0, 0, 1]}]},
                    text("Label", "Loading...", [0.5, 0.5], [400, 60], 30)]},
            ]}


def main_object():
    cars = [f"Showroom/Turntable/{n}" for n, _, _ in CARS]
    return {
        "name": "MAIN", "tag": "MAIN",
        "components": [
            {"type": "PlayerMoney", "moneyTxt": "Canvas/Coins/Money"},
            {"type": "GarageGUIController", "selectBtn": "Canvas/Select", "selectLbl": "Canvas/Selected",
             "priceLbl": "Canvas/Price", "buyBtn": "Canvas/Buy", "lockIcon": "Canvas/Lock",
             "dialogBuying": "Canvas/DialogBuying", "dialogNoMoney": "Canvas/DialogNoMoney",
             "dialogFreeCoins": "Canvas/DialogFreeCoins", "dialogShowVideo": "Canvas/DialogShowVideo",
             "dialogTimeRemain": "Canvas/DialogTimeRemain", "dialogNoConnection": "Canvas/DialogNoConnection",
             "dialogNoVideo": "Canvas/DialogNoVideo", "moneyTxt": "Canvas/Coins/Money",
             "loadingGui": "Overlay/Loading", "colorPanel": "Canvas/ColorPanel"},
            {"type": "GarageController", "cars": cars},
            {"type": "Shop", "shopGui": "Canvas/ShopPanel"},
        ],
    }


def camera():
    return {"name": "Main Camera", "position": [0, 3, -9], "rotation": [14, 35, 0],
            "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 200,
                            "backgroundColor": [0.2, 0.21, 0.24, 1]},
                           {"type": "MouseOrbitImproved", "target": "Showroom/Turntable/Pivot", "distance": 9,
                            "cameraSpeed": 0.1, "yMinLimit": 5, "yMaxLimit": 40, "pinchSpeed": 0.5}]}


def write(path, doc):
    path.write_text(json.dumps(doc, indent=1) + "\n")


def main():
    for name, m in MATERIALS.items():
        write(CONTENT / "materials" / f"{name}.json", m)
    scene = {"objects": [showroom(), camera(), main_object(), canvas(), overlay()]}
    write(CONTENT / "scenes" / "garage.json", scene)


if __name__ == "__main__":
    main()
