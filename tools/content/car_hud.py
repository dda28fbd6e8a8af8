"""The car's dashboard and buttons, laid out for every screen shape, put into a scene's data.

Used by gen-hunt-hud.py (the hunting level) and gen-driving-levels.py (the driving levels).
Everything hangs from a screen edge or the bottom centre and is measured in interface units
of a canvas 720 units high, so it scales with the screen's height and keeps its place at
any width:

- the two dials side by side at the bottom centre (world sprites in front of the car's
  camera: at 2 units ahead with a vertical field of view of 60 degrees the screen is
  WORLD_PER_UNIT * 720 world units high whatever its width), the digital speed in the
  speed dial's window;
- the light and horn buttons in a block of three by two at the bottom left, each with its
  icon, its label and its key;
- the driving keys in a panel at the top left.

The block of buttons ends BUTTONS_RIGHT units from the left edge and the speed dial starts
DIALS_HALF_WIDTH units left of the centre, so they keep clear of each other down to a 4:3
screen (480 units from the edge to the centre). On a narrower screen the block rises above
the dials."""
import math

FOV = 60.0
GAUGE_DEPTH = 2.0
WORLD_PER_UNIT = 2 * GAUGE_DEPTH * math.tan(math.radians(FOV / 2)) / 720.0

DIAL = 190            # diameter, units
DIAL_GAP = 10         # between the two dials
DIAL_Y = 112          # centre above the bottom edge
DIAL_X = DIAL / 2 + DIAL_GAP / 2
DIALS_HALF_WIDTH = DIAL + DIAL_GAP / 2
SWEEP = 135           # as in gen-hud.py

BUTTON = 76
BUTTON_STEP = 84
MARGIN = 20
BUTTONS_RIGHT = MARGIN + 2 * BUTTON_STEP + BUTTON
BUTTONS_TOP = MARGIN + BUTTON_STEP + BUTTON
# Narrower than this (a portrait screen) the block cannot sit beside the dials, so it rises
# above them (NarrowFit), BUTTONS_LIFT units up, a little clear of the dials' top, and the
# driving keys' panel shrinks to leave the mini-map its corner.
HELP_NARROW_SCALE = 0.55
NARROW_WIDTH = 2 * (BUTTONS_RIGHT + DIALS_HALF_WIDTH)
BUTTONS_LIFT = DIAL_Y + DIAL / 2 + 15 - MARGIN

# name, label (the buttons' own texts), icon, method, key and pad shown
BUTTONS = [
    ("LeftLight", "< Left", "icon-left", "OnBtnOnLeftLight", "Z", "LB"),
    ("Hazard", "Hazard", "icon-hazard", "OnBtnEmergencyLight", "X", "Back"),
    ("RightLight", "Right >", "icon-right", "OnBtnOnRightLight", "C", "RB"),
    ("IndicatorsOff", "Off", "icon-off", "OnBtnOffLeftRightLight", "V", "L3"),
    ("Headlights", "Lights", "icon-lights", "OnBtnFrontLight", "L", "R3"),
    ("Horn", "Horn", "icon-horn", "OnBtnHorn", "H", "X"),
]

DRIVE_HELP = ("  Driving\n"
              "   - Throttle / Brake :W / S\n"
              "   - Steer :A / D\n"
              "   - Hand Brake :Space\n"
              "   - Indicators :Z / C  (pad LB / RB)\n"
              "   - Hazard :X  (pad Back)\n"
              "   - Indicators Off :V  (pad L3)\n"
              "   - Lights :L  (pad R3)\n"
              "   - Horn :H  (pad X)\n")


def comp(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d


def obj(name, components=None, children=None, position=None, active=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = position
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def w(units):
    return round(units * WORLD_PER_UNIT, 5)


def gauge(name, dial_texture, x_units, gauge_component):
    needle_len = DIAL * 100.0 / 120.0
    return obj(name, [comp("SpriteRenderer", sprite=dial_texture, size=[w(DIAL), w(DIAL)])], [
        obj("Needle", [comp("SpriteRenderer", sprite="dial-needle", size=[w(needle_len / 8.0), w(needle_len)],
                            sortingOrder=1), *gauge_component], position=[0, 0, -0.01]),
        obj("Hub", [comp("SpriteRenderer", sprite="dial-hub", size=[w(22), w(22)], sortingOrder=2)],
            position=[0, 0, -0.02]),
    ], position=[w(x_units), w(DIAL_Y - 360), GAUGE_DEPTH])


def speedometer():
    return gauge("Speedometer", "dial-speed", -DIAL_X,
                 [comp("Speedometr", topSpeed=150, minAnglePointer=-SWEEP, maxAnglePointer=SWEEP)])


def rev_counter():
    return gauge("RevCounter", "dial-rpm", DIAL_X,
                 [comp("Tachometr", topRPM=7000, minAnglePointer=-SWEEP, maxAnglePointer=SWEEP), comp("TachometrFeed")])


def text(txt, size, font, color=None, anchor=(0, 0), alignment="MiddleCenter", bold=False, pivot=None):
    t = comp("Text", text=txt, anchor=list(anchor), size=list(size), fontSize=font, alignment=alignment,
             color=color or [1, 1, 1, 1], raycastTarget=False)
    if bold:
        t["bold"] = True
    if pivot is not None:
        t["pivot"] = list(pivot)
    return t


def narrow_fit(offset, scale=1, min_width=NARROW_WIDTH):
    return comp("NarrowFit", minWidth=min_width, offset=list(offset), scale=scale)


def buttons(target):
    out = []
    for i, (name, label, icon, method, key, _pad) in enumerate(BUTTONS):
        col, row = i % 3, 1 - i // 3
        x = MARGIN + BUTTON / 2 + col * BUTTON_STEP
        y = MARGIN + BUTTON / 2 + row * BUTTON_STEP
        out.append(obj(name, [
            comp("Image", anchor=[0, 0], size=[BUTTON, BUTTON], texture="button", color=[1, 1, 1, 0.85]),
            comp("Button", onClick=[{"target": target, "method": method}]),
            narrow_fit([0, BUTTONS_LIFT]),
        ], [
            obj("Icon", [comp("Image", anchor=[0, 0], size=[40, 40], texture=icon, raycastTarget=False)],
                position=[0, 9, 0]),
            obj("Label", [text(label, [BUTTON, 20], 14)], position=[0, -24, 0]),
            obj("Key", [text(key, [18, 18], 13, color=[1, 0.85, 0.35, 1], alignment="UpperRight")],
                position=[BUTTON / 2 - 13, BUTTON / 2 - 13, 0]),
        ], position=[x, y, 0]))
    return out


def speed_readout():
    # centred in the speed dial's window (0.34 of the dial's diameter below its centre)
    return obj("SpeedReadout", [text("0", [56, 22], 19, color=[0.55, 1, 0.6, 1], anchor=(0.5, 0), bold=True),
                                comp("SpeedReadout")],
               position=[-DIAL_X, DIAL_Y - 0.34 * DIAL, 0])


def drive_help(top):
    return obj("DriveHelp", [comp("Image", anchor=[0, 1], pivot=[0, 1], size=[330, 156], color=[0, 0, 0, 0.5],
                                  raycastTarget=False), narrow_fit([0, 0], HELP_NARROW_SCALE)], [
        obj("Text", [text(DRIVE_HELP, [330, 196], 15, anchor=(0, 1), alignment="UpperLeft", pivot=(0, 1))]),
    ], position=[MARGIN, -top, 0])


def find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    return None


def walk(objects, fn):
    for o in objects:
        fn(o)
        walk(o.get("children", []), fn)


def apply(data, target="GameController", help_top=MARGIN):
    """Replaces the dials and the car's buttons of a scene's data in place; the driving
    keys' panel starts help_top units below the top edge."""
    def gauges(o):
        if o.get("name") == "Speedometer":
            o.clear()
            o.update(speedometer())
        elif o.get("name") == "RevCounter":
            o.clear()
            o.update(rev_counter())
    walk(data["objects"], gauges)
    canvas = find(data["objects"], "Canvas")
    controls = find(canvas["children"], "CarControls")
    kept = [c for c in controls.get("children", []) if c["name"] not in {b[0] for b in BUTTONS}
            and c["name"] not in ("SpeedReadout", "DriveHelp")]
    controls["children"] = buttons(target) + [speed_readout(), drive_help(help_top)] + kept
    return data
