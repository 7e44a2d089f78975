#!/usr/bin/env python3
"""Draws the editor's toolbar pictures: twelve 32 x 32 icons in one strip,
written as a 32-bit bitmap with premultiplied alpha (for AlphaBlend), and
the same strip drawn afresh for screens of 150 % and 200 % (48 and 64
pixels an icon, in TOOLBAR_150.bmp and TOOLBAR_200.bmp beside it); and the
open-hand cursor shown over an image that can be dragged.
The shapes are plain geometry, so the files are the same on every run.
Usage: make-editor-icons.py TOOLBAR.bmp HAND.cur"""
import math
import os
import struct
import sys

SIZE = 32  # the shapes' own grid; the cursor and the 100 % strip use it as it is
SCALES = {'': 1.0, '_150': 1.5, '_200': 2.0}  # file name suffix: icon scale
SAMPLES = 4  # per pixel side, for smooth edges


def inside_polygon(x, y, points):
    hit = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2


# Each shape: (test(x, y) -> bool, colour). Later shapes cover earlier ones.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ring(cx, cy, r, w, start=0, end=360):
    def test(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return start <= a <= end if start <= end else (a >= start or a <= end)
    return test


def poly(*points):
    return lambda x, y: inside_polygon(x, y, points)


def line(a, b, w):
    return lambda x, y: near_segment(x, y, a, b, w)


BLUE, DARK, GOLD, PAPER, GREEN, RED, GREY = (
    (46, 110, 190), (40, 52, 70), (232, 172, 48), (250, 250, 246), (60, 150, 80), (200, 70, 60), (120, 130, 145))

ICONS = [
    # Open: a folder
    [(poly((3, 9), (12, 9), (15, 12), (28, 12), (28, 27), (3, 27)), GOLD),
     (poly((6, 15), (30, 15), (27, 27), (3, 27)), (246, 200, 90))],
    # Save As: a disk
    [(rect(4, 4, 28, 28), BLUE), (rect(9, 4, 23, 12), PAPER), (rect(18, 5, 21, 11), BLUE),
     (rect(8, 17, 24, 28), PAPER), (rect(10, 20, 22, 21), GREY), (rect(10, 24, 22, 25), GREY)],
    # Undo: an arc with its head on the left
    [(ring(17, 19, 9, 4, 0, 180), GREEN), (poly((2, 19), (14, 19), (8, 27)), GREEN)],
    # Redo
    [(ring(15, 19, 9, 4, 0, 180), GREEN), (poly((18, 19), (30, 19), (24, 27)), GREEN)],
    # Copy: two pages
    [(rect(4, 3, 19, 22), GREY), (rect(5, 4, 18, 21), PAPER), (rect(12, 10, 27, 29), GREY),
     (rect(13, 11, 26, 28), PAPER), (rect(15, 15, 24, 16), GREY), (rect(15, 19, 24, 20), GREY),
     (rect(15, 23, 21, 24), GREY)],
    # Paste: a clipboard with a page
    [(rect(5, 5, 26, 29), (170, 120, 70)), (rect(11, 2, 20, 7), GREY), (rect(10, 10, 28, 30), GREY),
     (rect(11, 11, 27, 29), PAPER), (rect(13, 16, 25, 17), GREY), (rect(13, 21, 25, 22), GREY)],
    # Zoom In: magnifier with plus
    [(line((19, 19), (28, 28), 5), DARK), (circle(13, 13, 10), DARK), (circle(13, 13, 7.5), PAPER),
     (rect(8, 12, 18, 14), BLUE), (rect(12, 8, 14, 18), BLUE)],
    # Zoom Out: magnifier with minus
    [(line((19, 19), (28, 28), 5), DARK), (circle(13, 13, 10), DARK), (circle(13, 13, 7.5), PAPER),
     (rect(8, 12, 18, 14), BLUE)],
    # Help: a question mark in a circle
    [(circle(16, 16, 13), BLUE), (ring(16, 12, 5, 3.5, 300, 200), PAPER), (rect(14.5, 15, 17.5, 20), PAPER),
     (circle(16, 24.5, 2), PAPER)],
    # Filters: a sparkle over a soft square
    [(rect(3, 3, 29, 29), (210, 220, 235)),
     (poly(*[(16 + (12 if i % 2 == 0 else 4) * math.cos(math.radians(90 * i / 2 + 90)),
              16 - (12 if i % 2 == 0 else 4) * math.sin(math.radians(90 * i / 2 + 90))) for i in range(8)]), GOLD),
     (circle(25, 7, 2.5), PAPER)],
    # Resize: a frame with a diagonal double arrow
    [(rect(3, 3, 29, 29), GREY), (rect(5, 5, 27, 27), PAPER), (line((10, 22), (22, 10), 3), BLUE),
     (poly((24, 8), (24, 17), (15, 8)), BLUE), (poly((8, 24), (8, 15), (17, 24)), BLUE)],
    # Rotate: a circular arrow
    [(ring(16, 16, 10, 4, 60, 360), RED), (poly((19, 2), (29, 9), (18, 14)), RED)],
]


def render(scale):
    size = round(SIZE * scale)
    width = size * len(ICONS)
    pixels = [[(0, 0, 0, 0)] * width for _ in range(size)]
    for index, shapes in enumerate(ICONS):
        for y in range(size):
            for x in range(size):
                r = g = b = a = 0.0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        # each sample of the larger strip falls on the shapes' own grid
                        px, py = (x + (sx + 0.5) / SAMPLES) / scale, (y + (sy + 0.5) / SAMPLES) / scale
                        colour = None
                        for test, c in shapes:
                            if test(px, py):
                                colour = c
                        if colour:
                            r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
                n = SAMPLES * SAMPLES
                # premultiplied: the colour sums already carry the coverage
                pixels[y][index * size + x] = (round(b / n), round(g / n), round(r / n), round(255 * a / n))
    return width, size, pixels


def write_bmp(path, width, height, pixels):
    rows = b''.join(bytes(v for p in pixels[y] for v in p) for y in range(height - 1, -1, -1))
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 32, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + len(header) + len(rows), 0, 0, 14 + len(header)))
        f.write(header + rows)


# The open hand: palm, four fingers and the thumb, drawn white with a black
# outline; the hot spot is the palm's middle.
HAND = [rect(9, 14, 23, 27), rect(10, 26, 22, 30),
        rect(9, 6, 11.5, 16), circle(10.25, 6, 1.25),
        rect(12.5, 3, 15, 16), circle(13.75, 3, 1.25),
        rect(16, 4, 18.5, 16), circle(17.25, 4, 1.25),
        rect(19.5, 7, 22, 16), circle(20.75, 7, 1.25),
        poly((9, 22), (3, 15), (4.5, 13.5), (10, 17))]


def write_cursor(path):
    inside = [[any(t(x + 0.5, y + 0.5) for t in HAND) for x in range(SIZE)] for y in range(SIZE)]

    def edge(x, y):
        return any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE and inside[y + dy][x + dx])
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    def rows(bit):
        out = b''
        for y in range(SIZE - 1, -1, -1):  # bottom-up
            value = 0
            for x in range(SIZE):
                value = value << 1 | bit(x, y)
            out += value.to_bytes(SIZE // 8, 'big')
        return out

    colour = rows(lambda x, y: 1 if inside[y][x] and not edge(x, y) else 0)  # white inside, black rim
    transparent = rows(lambda x, y: 0 if inside[y][x] else 1)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + palette + colour + transparent
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 2, 1))
        f.write(struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 16, 18, len(image), 6 + 16))
        f.write(image)


if __name__ == '__main__':
    stem, extension = os.path.splitext(sys.argv[1])
    for suffix, scale in SCALES.items():
        write_bmp(stem + suffix + extension, *render(scale))
    write_cursor(sys.argv[2])
