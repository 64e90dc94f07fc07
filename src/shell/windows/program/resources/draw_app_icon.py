#!/usr/bin/env python3
"""Draws the program's icon (the quill on a rounded blue square, as the Linux build draws it with
cairo) into a Windows .ico file with 16, 24, 32, 48, 64 and 256 pixel images, PNG-compressed.

Usage: draw_app_icon.py OUTPUT.ico
Standard library only: it runs wherever the build runs.
"""

import os
import struct
import sys
import zlib

BLUE = (0x33, 0x5C, 0xD9)  # 0.20, 0.36, 0.85
WHITE = (0xFF, 0xFF, 0xFF)
SUBSAMPLES = 4  # per axis


def cubic(p0, p1, p2, p3, steps=24):
    points = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        points.append(tuple(u**3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t**3 * d
                            for a, b, c, d in zip(p0, p1, p2, p3)))
    return points


def leaf(s):
    """The quill's vane as a closed polygon, in pixels."""
    start = (0.26 * s, 0.78 * s)
    outline = [start]
    outline += cubic(start, (0.30 * s, 0.40 * s), (0.52 * s, 0.22 * s), (0.78 * s, 0.18 * s))
    outline += cubic(outline[-1], (0.74 * s, 0.46 * s), (0.56 * s, 0.66 * s), (0.32 * s, 0.70 * s))
    return outline


def crossings(polygon, y):
    xs = []
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 <= y < y1) or (y1 <= y < y0):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    return sorted(xs)


def in_rounded_square(x, y, s):
    r = 0.22 * s
    cx = min(max(x, r), s - r)
    cy = min(max(y, r), s - r)
    return 0 <= x <= s and 0 <= y <= s and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_shaft(x, y, s):
    """Within half the stroke width of the shaft, round caps included."""
    ax, ay, bx, by = 0.30 * s, 0.74 * s, 0.66 * s, 0.30 * s
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - x, ay + t * dy - y
    half = 0.025 * s
    return px * px + py * py <= half * half


def draw(s):
    """RGBA rows of the icon at s pixels, each pixel the average of its subsamples."""
    polygon = leaf(s)
    n = SUBSAMPLES
    rows = []
    for row in range(s):
        sums = [[0, 0, 0, 0] for _ in range(s)]
        for sy in range(n):
            y = row + (sy + 0.5) / n
            spans = crossings(polygon, y)
            for col in range(s):
                for sx in range(n):
                    x = col + (sx + 0.5) / n
                    if not in_rounded_square(x, y, s):
                        continue
                    inside_leaf = sum(1 for cx in spans if cx <= x) % 2 == 1
                    colour = WHITE if inside_leaf and not near_shaft(x, y, s) else BLUE
                    acc = sums[col]
                    acc[0] += colour[0]
                    acc[1] += colour[1]
                    acc[2] += colour[2]
                    acc[3] += 255
        count = n * n
        rows.append(bytes(
            value for acc in sums
            for value in ((acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], acc[3] // count)
                          if acc[3] else (0, 0, 0, 0))))
    return rows


def png(s, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", s, s, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    sizes = [16, 24, 32, 48, 64, 256]
    images = [png(s, draw(s)) for s in sizes]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    for s, image in zip(sizes, images):
        side = 0 if s == 256 else s  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    data = header + directory + b"".join(images)
    with open(sys.argv[1] + ".new", "wb") as out:
        out.write(data)
    os.replace(sys.argv[1] + ".new", sys.argv[1])


if __name__ == "__main__":
    main()
