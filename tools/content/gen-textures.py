#!/usr/bin/env python3
"""Writes the guns' crosshair, scope overlay, iron sights and hit marker, and the splash logo,
into content/textures/, and the game's icon (dist/savanna.png, installed for the desktop menu).

Run from the repository root: python3 tools/content/gen-textures.py
Only the standard library: the PNGs are written by hand (RGBA, 8 bits per channel)."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), '..', '..', 'content', 'textures')
DIST = os.path.join(os.path.dirname(__file__), '..', '..', 'dist')


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(rows), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def crosshair(x, y, size=48, gap=5, arm=14, thick=1):
    c = size / 2 - 0.5
    dx, dy = x - c, y - c
    on_h = abs(dy) <= thick and gap <= abs(dx) <= gap + arm
    on_v = abs(dx) <= thick and gap <= abs(dy) <= gap + arm
    # no centre dot: what the player aims at stays in plain view
    if on_h or on_v:
        return (255, 255, 255, 230)
    # a dark outline one pixel around the lines keeps them readable on the bright sky
    near_h = abs(dy) <= thick + 1 and gap - 1 <= abs(dx) <= gap + arm + 1
    near_v = abs(dx) <= thick + 1 and gap - 1 <= abs(dy) <= gap + arm + 1
    if near_h or near_v:
        return (0, 0, 0, 140)
    return (0, 0, 0, 0)


def scope(x, y, w=2560, h=720):
    # Far wider than any screen: the gun draws it scaled to cover the screen and cropped at
    # the sides, so the lens stays round and centred and the black surround fills any width.
    cx, cy = w / 2 - 0.5, h / 2 - 0.5
    r = h * 0.46
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r + 1.5:
        return (0, 0, 0, 255)
    if d > r - 6:  # the tube's dark rim
        return (10, 10, 12, 255)
    # reticle: thin lines toward the centre, leaving the aim point itself clear, and thick
    # posts toward the rim
    if (abs(dy) <= 0.6 or abs(dx) <= 0.6) and d > 7:
        return (0, 0, 0, 220)
    if (abs(dy) <= 3 and abs(dx) > r * 0.55) or (abs(dx) <= 3 and dy > r * 0.55):
        return (0, 0, 0, 235)
    return (0, 0, 0, 0)


def sights(x, y, size=64):
    """The second gun's bead sight: an open ring, nothing over the aim point."""
    c = size / 2 - 0.5
    d = math.hypot(x - c, y - c)
    if 11 <= d <= 13:
        return (255, 255, 255, 220)
    if 10 <= d <= 14:
        return (0, 0, 0, 140)
    return (0, 0, 0, 0)


def hit_marker(x, y, size=48, inner=7, outer=15):
    """Four short diagonal strokes round the centre, shown for a moment after a hit."""
    c = size / 2 - 0.5
    dx, dy = abs(x - c), abs(y - c)
    along = (dx + dy) / math.sqrt(2)
    across = abs(dx - dy) / math.sqrt(2)
    if inner <= along <= outer and across <= 1.2:
        return (255, 255, 255, 255)
    if inner - 1 <= along <= outer + 1 and across <= 2.4:
        return (0, 0, 0, 160)
    return (0, 0, 0, 0)


def logo(x, y, w=512, h=256):
    """The splash logo: a low sun behind an acacia on a strip of savanna."""
    cx, cy, r = w * 0.5, h * 0.52, h * 0.36
    ground = h * 0.74 + 6 * math.sin(x / w * math.pi * 3)
    if y > ground and y < h * 0.86:
        return (70, 45, 20, 255)
    # acacia: a thin trunk and a flat, wide crown
    tx = w * 0.62
    if abs(x - tx) <= 4 and h * 0.45 < y <= ground:
        return (40, 25, 12, 255)
    crown = ((x - tx) / (w * 0.16)) ** 2 + ((y - h * 0.42) / (h * 0.06)) ** 2
    if crown <= 1.0:
        return (40, 25, 12, 255)
    d = math.hypot(x - cx, y - cy)
    if d <= r and y <= ground:
        t = max(0.0, min(1.0, (y - (cy - r)) / (2 * r)))
        return (255, int(200 - 90 * t), int(60 - 40 * t), 255)
    return (0, 0, 0, 0)


def icon(x, y, size=256):
    """An evening savanna in a rounded square: sky, a low sun, the grass line and an acacia."""
    u, v = x / size, y / size
    corner = 0.18
    qx, qy = max(abs(u - 0.5) - (0.5 - corner), 0), max(abs(v - 0.5) - (0.5 - corner), 0)
    if math.hypot(qx, qy) > corner:
        return (0, 0, 0, 0)
    horizon = 0.68 + 0.02 * math.sin(u * 7.0)
    # acacia: a thin trunk and a flat, wide crown
    trunk = abs(u - 0.68 - (horizon - v) * 0.15) < 0.018 and 0.40 < v < horizon + 0.01
    crown = ((u - 0.68) / 0.22) ** 2 + ((v - 0.38) / 0.06) ** 2 < 1.0
    if trunk or crown:
        return (40, 28, 20, 255)
    if v > horizon:
        shade = (v - horizon) / (1 - horizon)
        return (int(196 - 70 * shade), int(150 - 60 * shade), int(62 - 30 * shade), 255)
    sun = math.hypot(u - 0.32, v - 0.55)
    if sun < 0.13:
        return (255, 214, 120, 255)
    glow = max(0.0, 1.0 - sun / 0.5)
    return (int(240 + 15 * glow), int(120 + 80 * glow * (1 - v)), int(70 + 40 * (1 - v)), 255)


def main():
    os.makedirs(DIST, exist_ok=True)
    write_png(os.path.join(DIST, 'savanna.png'), 256, 256, icon)
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, 'crosshair.png'), 48, 48, crosshair)
    write_png(os.path.join(OUT, 'scope.png'), 2560, 720, scope)
    write_png(os.path.join(OUT, 'sights.png'), 64, 64, sights)
    write_png(os.path.join(OUT, 'hitmarker.png'), 48, 48, hit_marker)
    write_png(os.path.join(OUT, 'logo.png'), 512, 256, logo)


if __name__ == '__main__':
    main()
