#!/usr/bin/env python3
"""Draws the car's dashboard and the HUD's icons into content/textures/:

  dial-speed.png, dial-rpm.png  gauge faces: bezel, scale, numbers (km/h; rpm x1000, red zone)
  dial-needle.png, dial-hub.png the needle (from the hub up; the sprite turns about its centre)
  button.png                    a rounded button face
  icon-left.png, icon-right.png, icon-hazard.png, icon-off.png, icon-lights.png, icon-horn.png
  icon-coin.png                 the money counter's coin

Run from the repository root: python3 tools/content/gen-hud.py
Only the standard library. Shapes are drawn with coverage (anti-aliased) into a float canvas;
the numbers use a small stroke font defined here, so nothing is taken from elsewhere.

The scales must match the gauges' designer fields in the scenes: the needle sweeps
SWEEP degrees either side of straight up, from 0 to the gauge's top value."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'content', 'textures')

SWEEP = 135          # degrees from straight up to either end of the scale
TOP_SPEED = 150      # km/h at the end stop (Speedometr.topSpeed)
TOP_RPM = 7000       # Tachometr.topRPM
RED_RPM = 6000


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, color, cover):
        if cover <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = color[3] * cover
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i in range(3):
            p[i] = (color[i] * a + p[i] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def shade(self, x0, y0, x1, y1, fn):
        """fn(px, py) -> (color, cover) for pixel centres inside the box."""
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)) + 1)):
                c = fn(x + 0.5, y + 0.5)
                if c:
                    self.blend(x, y, c[0], c[1])

    def disc(self, cx, cy, r, color, inner=0.0):
        def fn(x, y):
            d = math.hypot(x - cx, y - cy)
            return color, clamp01(r - d + 0.5) * (clamp01(d - inner + 0.5) if inner > 0 else 1.0)
        self.shade(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, fn)

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy
        hw = width / 2.0

        def fn(x, y):
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
            d = math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))
            return color, clamp01(hw - d + 0.5)
        self.shade(min(x0, x1) - hw - 1, min(y0, y1) - hw - 1, max(x0, x1) + hw + 1, max(y0, y1) + hw + 1, fn)

    def polyline(self, pts, width, color):
        for a, b in zip(pts, pts[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color)

    def polygon(self, pts, color, samples=4):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        def fn(x, y):
            n = 0
            for sy in range(samples):
                for sx in range(samples):
                    if inside(x - 0.5 + (sx + 0.5) / samples, y - 0.5 + (sy + 0.5) / samples):
                        n += 1
            return color, n / (samples * samples)
        self.shade(min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1, fn)

    def rounded_rect(self, x0, y0, x1, y1, r, color, inner_offset=None):
        """A filled rounded box; with inner_offset, only a ring of that width inside its edge."""
        def sdist(x, y, a0, b0, a1, b1, rr):
            qx = max(a0 + rr - x, 0.0, x - (a1 - rr))
            qy = max(b0 + rr - y, 0.0, y - (b1 - rr))
            return math.hypot(qx, qy) - rr

        def fn(x, y):
            d = sdist(x, y, x0, y0, x1, y1, r)
            cover = clamp01(0.5 - d)
            if inner_offset is not None:
                cover *= clamp01(d + inner_offset + 0.5)
            return color, cover
        self.shade(x0 - 1, y0 - 1, x1 + 1, y1 + 1, fn)

    def write(self, path):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows.extend(int(round(clamp01(v) * 255)) for v in p)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

        png = b'\x89PNG\r\n\x1a\n'
        png += chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(bytes(rows), 9))
        png += chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


# A stroke font on a grid 4 wide and 6 high (y down); each glyph is a list of polylines.
GLYPHS = {
    '0': [[(0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0), (0, 1)]],
    '1': [[(1, 1.2), (2.2, 0), (2.2, 6)], [(1, 6), (3.4, 6)]],
    '2': [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2.2), (0, 6), (4, 6)]],
    '3': [[(0, 0), (4, 0), (1.8, 2.6), (3, 2.6), (4, 3.6), (4, 5), (3, 6), (1, 6), (0, 5)]],
    '4': [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]],
    '5': [[(4, 0), (0.3, 0), (0, 2.7), (3, 2.5), (4, 3.5), (4, 5), (3, 6), (0, 6)]],
    '6': [[(3.6, 0), (1.2, 0), (0, 1.2), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.6), (3, 2.6), (1, 2.6), (0, 3.4)]],
    '7': [[(0, 0), (4, 0), (1.4, 6)]],
    '8': [[(1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5), (0, 4), (1, 3), (0, 2), (0, 1), (1, 0),
           (3, 0), (4, 1), (4, 2), (3, 3)]],
    '9': [[(4, 2.6), (3, 3.4), (1, 3.4), (0, 2.4), (0, 1), (1, 0), (3, 0), (4, 1), (4, 4.8), (2.8, 6), (0.4, 6)]],
    'k': [[(0, 0), (0, 6)], [(3.4, 2.4), (0, 4.8)], [(1.3, 3.9), (3.6, 6)]],
    'm': [[(0, 6), (0, 2.4)], [(0, 3.2), (0.7, 2.4), (1.3, 2.4), (2, 3.2), (2, 6)],
          [(2, 3.2), (2.7, 2.4), (3.3, 2.4), (4, 3.2), (4, 6)]],
    '/': [[(0.2, 6.4), (3.4, -0.4)]],
    'h': [[(0, 0), (0, 6)], [(0, 3.4), (1, 2.4), (3, 2.4), (4, 3.4), (4, 6)]],
    'r': [[(0, 2.4), (0, 6)], [(0, 4), (1.4, 2.4), (3.4, 2.4)]],
    'p': [[(0, 2.4), (0, 8)], [(0, 3.4), (1, 2.4), (3, 2.4), (4, 3.4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    'x': [[(0, 2.4), (3.6, 6)], [(0, 6), (3.6, 2.4)]],
    ' ': [],
}
ADVANCE = {'1': 4.4, ' ': 3.0, '/': 4.4, 'm': 5.4}


def text_width(s, height):
    return (sum(ADVANCE.get(c, 5.4) for c in s) - 1.4) * height / 6.0


def text(cv, s, cx, cy, height, color, width=None):
    """Centred on (cx, cy); height is the glyph grid's 6 units."""
    u = height / 6.0
    w = width if width is not None else max(1.4, u * 0.9)
    total = sum(ADVANCE.get(c, 5.4) for c in s) - 1.4
    x = cx - total * u / 2.0
    for c in s:
        for stroke in GLYPHS[c]:
            pts = [(x + px * u, cy - height / 2.0 + py * u) for px, py in stroke]
            cv.polyline(pts, w, color)
        x += ADVANCE.get(c, 5.4) * u


def direction(deg):
    """A unit vector in picture coordinates (y down), deg clockwise from straight up."""
    r = math.radians(deg)
    return math.sin(r), -math.cos(r)


WHITE = (0.96, 0.96, 0.94, 1.0)
RED = (0.95, 0.18, 0.1, 1.0)


def dial(path, top, major, minor, label_every, label, unit_text, red_from=None, readout=False, size=256):
    cv = Canvas(size, size)
    c = size / 2.0
    R = size / 2.0 - 2
    # bezel: a bright rim over a darker ring, so the dial stands out on sky and on earth
    cv.disc(c, c, R, (0.55, 0.56, 0.6, 1.0))
    cv.disc(c, c, R - 3, (0.25, 0.26, 0.29, 1.0))
    # face: dark, a little lighter toward the middle
    face_r = R - 9

    def face(x, y):
        d = math.hypot(x - c, y - c)
        t = clamp01(d / face_r)
        k = 0.13 - 0.07 * t
        return (k, k * 1.05, k * 1.2, 1.0), clamp01(face_r - d + 0.5)
    cv.shade(c - face_r - 1, c - face_r - 1, c + face_r + 1, c + face_r + 1, face)

    def angle(v):
        return -SWEEP + 2 * SWEEP * v / top

    if red_from is not None:
        def red(x, y):
            d = math.hypot(x - c, y - c)
            a = math.degrees(math.atan2(x - c, -(y - c)))
            inside = angle(red_from) <= a <= SWEEP + 0.5
            ring = clamp01(face_r - 4 - d + 0.5) * clamp01(d - (face_r - 16) + 0.5)
            return RED[:3] + (0.85,), ring if inside else 0.0
        cv.shade(0, 0, size, size, red)
    # ticks: minor thin and short, major long and thick
    v = 0.0
    while v <= top + 1e-6:
        ux, uy = direction(angle(v))
        is_major = abs(v / major - round(v / major)) < 1e-6
        r0 = face_r - (22 if is_major else 13)
        r1 = face_r - 4
        color = RED if red_from is not None and v >= red_from else WHITE
        cv.line(c + ux * r0, c + uy * r0, c + ux * r1, c + uy * r1, 4.0 if is_major else 2.0, color)
        v += minor
    # numbers inside the major ticks
    v = 0.0
    while v <= top + 1e-6:
        ux, uy = direction(angle(v))
        s = label(v)
        th = size * 0.075
        tw = text_width(s, th)
        # kept clear of the ticks whatever the number's width
        rr = face_r - 28 - 0.5 * abs(ux) * tw - 0.5 * abs(uy) * th
        text(cv, s, c + ux * rr, c + uy * rr, th, WHITE, width=size * 0.015)
        v += label_every
    # the unit above the hub; the digital readout sits below it
    text(cv, unit_text, c, c - size * 0.12, size * 0.045, (0.75, 0.77, 0.8, 1.0), width=size * 0.01)
    if readout:  # the digital readout's window (the number itself is interface text)
        cv.rounded_rect(c - size * 0.13, c + size * 0.28, c + size * 0.13, c + size * 0.4, 5, (0.0, 0.0, 0.0, 0.85))
    cv.write(path)


def needle(path, w=32, h=256):
    """The needle from the centre up to near the top, with a short tail below; the sprite
    turns about its centre, which is the hub."""
    cv = Canvas(w, h)
    c = w / 2.0
    tip, tail = 8.0, h / 2.0 + 24
    cv.polygon([(c - 1.2, tip), (c + 1.2, tip), (c + 4.2, h / 2.0), (c + 3, tail), (c - 3, tail), (c - 4.2, h / 2.0)],
               (1.0, 0.3, 0.12, 1.0))
    cv.line(c, tip + 4, c, h / 2.0, 1.2, (1.0, 0.75, 0.6, 0.9))
    cv.write(path)


def hub(path, size=64):
    cv = Canvas(size, size)
    c = size / 2.0
    cv.disc(c, c, size / 2.0 - 1, (0.08, 0.08, 0.09, 1.0))
    cv.disc(c, c, size / 2.0 - 8, (0.5, 0.5, 0.53, 1.0))
    cv.disc(c, c, size / 2.0 - 14, (0.2, 0.2, 0.22, 1.0))
    cv.write(path)


def button(path, size=96):
    cv = Canvas(size, size)
    cv.rounded_rect(2, 2, size - 2, size - 2, 16, (0.05, 0.06, 0.07, 0.72))
    cv.rounded_rect(2, 2, size - 2, size - 2, 16, (0.85, 0.86, 0.88, 0.9), inner_offset=3)
    cv.write(path)


GREEN = (0.3, 0.95, 0.35, 1.0)
AMBER = (1.0, 0.72, 0.15, 1.0)


def arrow(cv, s, left, color):
    pts = [(0.12, 0.5), (0.45, 0.2), (0.45, 0.37), (0.86, 0.37), (0.86, 0.63), (0.45, 0.63), (0.45, 0.8)]
    if not left:
        pts = [(1.0 - x, y) for x, y in pts]
    cv.polygon([(x * s, y * s) for x, y in pts], color)


def icon_left(path, s=64):
    cv = Canvas(s, s)
    arrow(cv, s, True, GREEN)
    cv.write(path)


def icon_right(path, s=64):
    cv = Canvas(s, s)
    arrow(cv, s, False, GREEN)
    cv.write(path)


def triangle(cx, cy, r):
    return [(cx + r * math.sin(math.radians(a)), cy - r * math.cos(math.radians(a))) for a in (0, 120, 240)]


def icon_hazard(path, s=64):
    cv = Canvas(s, s)
    outer = triangle(s / 2, s * 0.58, s * 0.42)
    cv.polyline(outer + [outer[0]], s * 0.09, RED)
    inner = triangle(s / 2, s * 0.58, s * 0.2)
    cv.polyline(inner + [inner[0]], s * 0.06, RED)
    cv.write(path)


def icon_off(path, s=64):
    """Both indicators, greyed, struck through: turn signals off."""
    cv = Canvas(s, s)
    grey = (0.8, 0.8, 0.82, 1.0)
    small = s * 0.55
    for left, ox in ((True, 0.0), (False, s - small)):
        pts = [(0.12, 0.5), (0.45, 0.2), (0.45, 0.37), (0.86, 0.37), (0.86, 0.63), (0.45, 0.63), (0.45, 0.8)]
        if not left:
            pts = [(1.0 - x, y) for x, y in pts]
        cv.polygon([(ox + x * small, s * 0.22 + y * small) for x, y in pts], grey)
    cv.line(s * 0.18, s * 0.85, s * 0.82, s * 0.15, s * 0.08, (0.95, 0.3, 0.25, 1.0))
    cv.write(path)


def icon_lights(path, s=64):
    """A headlamp: the lens's dome on the right, beams to the left."""
    cv = Canvas(s, s)
    blue = (0.45, 0.75, 1.0, 1.0)
    cx, cy, r = s * 0.6, s * 0.5, s * 0.25
    dome = [(cx, cy - r)]
    for i in range(0, 181, 10):
        a = math.radians(i)
        dome.append((cx + r * 1.1 * math.sin(a), cy - r * math.cos(a)))
    dome.append((cx, cy + r))
    cv.polygon(dome, blue)
    for k in range(4):
        y = cy - r * 0.75 + k * r * 0.5
        cv.line(s * 0.1, y + s * 0.04, s * 0.46, y, s * 0.06, blue)
    cv.write(path)


def icon_horn(path, s=64):
    """A horn's bell with sound waves."""
    cv = Canvas(s, s)
    col = (0.98, 0.85, 0.3, 1.0)
    cv.polygon([(s * 0.1, s * 0.4), (s * 0.3, s * 0.4), (s * 0.58, s * 0.18), (s * 0.58, s * 0.82),
                (s * 0.3, s * 0.6), (s * 0.1, s * 0.6)], col)
    for k, rr in enumerate((0.16, 0.28)):
        pts = []
        for i in range(-45, 46, 5):
            a = math.radians(i)
            pts.append((s * 0.6 + s * rr * math.cos(a), s * 0.5 + s * rr * math.sin(a)))
        cv.polyline(pts, s * 0.055, col)
    cv.write(path)


def icon_coin(path, s=64):
    cv = Canvas(s, s)
    c = s / 2.0
    cv.disc(c, c, s / 2 - 2, (0.55, 0.38, 0.05, 1.0))
    cv.disc(c, c, s / 2 - 5, (0.98, 0.78, 0.2, 1.0))
    cv.disc(c, c, s / 2 - 11, (0.8, 0.58, 0.1, 1.0), inner=s / 2 - 14)
    # a five-pointed star stamped in the middle
    pts = []
    for i in range(10):
        r = s * (0.2 if i % 2 == 0 else 0.085)
        a = math.radians(i * 36)
        pts.append((c + r * math.sin(a), c - r * math.cos(a) + 1))
    cv.polygon(pts, (0.8, 0.55, 0.08, 1.0))
    cv.write(path)


def main():
    os.makedirs(OUT, exist_ok=True)
    p = lambda name: os.path.join(OUT, name)
    dial(p('dial-speed.png'), TOP_SPEED, 30, 10, 30, lambda v: str(int(v)), 'km/h', readout=True)
    dial(p('dial-rpm.png'), TOP_RPM, 1000, 500, 1000, lambda v: str(int(v // 1000)), 'rpm x1000', red_from=RED_RPM)
    needle(p('dial-needle.png'))
    hub(p('dial-hub.png'))
    button(p('button.png'))
    icon_left(p('icon-left.png'))
    icon_right(p('icon-right.png'))
    icon_hazard(p('icon-hazard.png'))
    icon_off(p('icon-off.png'))
    icon_lights(p('icon-lights.png'))
    icon_horn(p('icon-horn.png'))
    icon_coin(p('icon-coin.png'))


if __name__ == '__main__':
    main()
