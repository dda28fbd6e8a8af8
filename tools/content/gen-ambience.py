#!/usr/bin/env python3
"""Writes the savanna's ambient loop, content/sounds/savanna-ambience.wav: wind over dry grass
(filtered noise that swells and falls), insects chirping in bursts, and now and then a bird
or a far-off animal call. Twenty seconds, 22050 Hz mono, seamless when looped (the end is
faded into the start). Made here from nothing but the standard library and a fixed seed.

Run from the repository root: python3 tools/content/gen-ambience.py"""
import math
import os
import random
import struct
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content', 'sounds',
                   'savanna-ambience.wav')
RATE = 22050
SECONDS = 20.0
FADE = 1.0  # seconds of the end laid over the start


def main():
    rnd = random.Random(15)
    n = int(RATE * (SECONDS + FADE))
    out = [0.0] * n
    # wind: noise through two one-pole low-pass filters, its loudness swelling slowly
    lp1 = lp2 = 0.0
    for i in range(n):
        t = i / RATE
        lp1 += 0.05 * (rnd.uniform(-1, 1) - lp1)
        lp2 += 0.05 * (lp1 - lp2)
        swell = 0.55 + 0.45 * math.sin(2 * math.pi * t / 7.0) * math.sin(2 * math.pi * t / 11.0 + 1.0)
        out[i] += lp2 * 2.2 * swell
    # insects: short chirps near 4.2 kHz in trains
    t = 0.3
    while t < SECONDS:
        for k in range(rnd.randint(3, 7)):
            start = int((t + k * 0.09) * RATE)
            f = 4200 + rnd.uniform(-150, 150)
            for j in range(int(0.04 * RATE)):
                if start + j >= n:
                    break
                env = math.sin(math.pi * j / (0.04 * RATE))
                out[start + j] += 0.035 * env * math.sin(2 * math.pi * f * j / RATE)
        t += rnd.uniform(0.8, 2.2)
    # birds and far calls: falling whistles and a rising, hollow call, quiet (far away)
    for _ in range(6):
        start = rnd.uniform(0.5, SECONDS - 2.0)
        if rnd.random() < 0.6:  # a bird: two or three falling whistles with a trill
            for w in range(rnd.randint(2, 3)):
                s0 = int((start + w * 0.28) * RATE)
                length = int(0.2 * RATE)
                f0, f1 = rnd.uniform(2200, 2800), rnd.uniform(1500, 1900)
                phase = 0.0
                for j in range(length):
                    u = j / length
                    f = f0 + (f1 - f0) * u + 60 * math.sin(2 * math.pi * 30 * j / RATE)
                    phase += 2 * math.pi * f / RATE
                    out[s0 + j] += 0.05 * math.sin(math.pi * u) * math.sin(phase)
        else:  # a far-off call: a rising whoop
            s0 = int(start * RATE)
            length = int(0.9 * RATE)
            phase = 0.0
            for j in range(length):
                u = j / length
                f = 280 + 620 * u * u
                phase += 2 * math.pi * f / RATE
                env = math.sin(math.pi * u) ** 2
                out[s0 + j] += 0.06 * env * (math.sin(phase) + 0.3 * math.sin(2 * phase))
    # seamless loop: the last FADE seconds fade out over the first FADE seconds fading in
    body = int(RATE * SECONDS)
    fade = int(RATE * FADE)
    loop = out[:body]
    for j in range(fade):
        a = j / fade
        loop[j] = loop[j] * a + out[body + j] * (1.0 - a)
    peak = max(abs(v) for v in loop) or 1.0
    scale = 0.5 / peak
    with wave.open(OUT, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1.0, min(1.0, v * scale)) * 32767)) for v in loop))
    print("wrote", os.path.normpath(OUT))


if __name__ == '__main__':
    main()
