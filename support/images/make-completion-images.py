#!/usr/bin/env python3
"""Draws the seven 18 x 18 completion-list images of the script editor and
writes them as RGBA PNG files named after their resource ids (351-356, 526)
into completion/. Run once; the files are checked in and shipped beside the
program. Each image is a simple filled shape with a darker outline, drawn
with 4 x 4 supersampling for soft edges."""

import math
import os
import struct
import zlib

SIZE = 18
SAMPLES = 4
HERE = os.path.dirname(os.path.abspath(__file__))


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        hit = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def regular(n, cx, cy, r, turn=0.0):
    return polygon([(cx + r * math.cos(turn + 2 * math.pi * k / n), cy + r * math.sin(turn + 2 * math.pi * k / n))
                    for k in range(n)])


def letter_t(x, y):
    return (3 <= x <= 15 and 3 <= y <= 6.5) or (7.5 <= x <= 10.5 and 3 <= y <= 15)


# resource id: (shape, fill, outline)
IMAGES = {
    351: (polygon([(3, 5), (9, 2), (15, 5), (15, 13), (9, 16), (3, 13)]), (70, 120, 220), (30, 60, 140)),
    352: (polygon([(9, 1.5), (16.5, 9), (9, 16.5), (1.5, 9)]), (60, 170, 80), (25, 100, 40)),
    353: (circle(9, 9, 7), (150, 80, 200), (90, 40, 130)),
    354: (polygon([(3, 3), (15, 3), (15, 15), (3, 15)]), (240, 150, 40), (160, 90, 10)),
    355: (regular(3, 9, 10, 8, -math.pi / 2), (40, 170, 170), (10, 100, 100)),
    356: (regular(6, 9, 9, 7.5), (210, 60, 60), (130, 25, 25)),
    526: (letter_t, (110, 110, 120), (60, 60, 70)),
}


def coverage(shape, px, py, inset=0.0):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            if inset == 0.0:
                hits += shape(x, y)
            else:
                hits += all(shape(x + dx, y + dy) for dx, dy in ((inset, 0), (-inset, 0), (0, inset), (0, -inset)))
    return hits / (SAMPLES * SAMPLES)


def render(shape, fill, outline):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter None
        for px in range(SIZE):
            outer = coverage(shape, px, py)
            inner = coverage(shape, px, py, 1.2)
            colour = [round(o + (f - o) * (inner / outer if outer else 0)) for f, o in zip(fill, outline)]
            row += bytes(colour + [round(255 * outer)])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(raw):
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1)) + chunk(b"tEXt", b"Software\x00Lumivaret") +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = os.path.join(HERE, "completion")
    os.makedirs(folder, exist_ok=True)
    for resource, (shape, fill, outline) in IMAGES.items():
        with open(os.path.join(folder, "%d.png" % resource), "wb") as f:
            f.write(png(render(shape, fill, outline)))


if __name__ == "__main__":
    main()
