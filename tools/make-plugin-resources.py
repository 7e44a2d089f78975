#!/usr/bin/env python3
"""Writes the filter module's binary resources into plugin/resources/generated/:
the property lists of the two builds, the scripting terminology, and the
placeholder pictures and cursors. The outputs are committed, so a build needs
no Python; run this again after changing it and commit what changes.

    tools/make-plugin-resources.py [OUTPUT_FOLDER]
"""
import math
import os
import struct
import sys


def le16(v):
    return struct.pack('<H', v & 0xFFFF)


def le32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def code(text):
    """A four-character code as a little-endian integer, first character high."""
    assert len(text) == 4
    return le32(int.from_bytes(text.encode('ascii'), 'big'))


def padded(data, size):
    assert len(data) <= size, (data, size)
    return data + b'\0' * (size - len(data))


def pascal(text):
    raw = text.encode('ascii')
    return bytes([len(raw)]) + raw


# --- Property list -----------------------------------------------------------

ENABLE_EXPRESSION = ('in (PSHOP_ImageMode, RGBMode, RGB48Mode, GrayScaleMode,' + ' ' * 13 +
                     'Gray16Mode, CMYKMode, CMYK64Mode, LabMode, Lab48Mode)')

# Input handling, output handling, flags 1, flags 2 for filter cases 1 to 7.
FILTER_CASES = [
    (1, 1, 1, 0), (1, 1, 1, 0), (10, 1, 1, 0), (10, 1, 3, 0),
    (10, 1, 3, 0), (10, 1, 1, 0), (10, 1, 1, 0),
]


def property_list(entry_key):
    assert len(ENABLE_EXPRESSION) == 121
    properties = [
        ('kind', code('8BFM')),
        ('name', padded(pascal('Velutine 2...'), 16)),
        ('catg', padded(pascal('corvanthelmist'), 16)),
        ('vers', le32(0x00040000)),
        (entry_key, padded(b'ENTRYPOINT', 12)),
        ('mode', bytes([0x5A, 0, 0, 0])),
        ('hstm', padded(le32(0) + code('Velu') + code('Velu') + le16(16000) +
                        b'corvanthelmist Velutine 2', 44)),
        ('flly', bytes([0x80, 0, 0, 0])),
        ('enbl', padded(ENABLE_EXPRESSION.encode('ascii'), 124)),
        ('fici', b''.join(bytes(row) for row in FILTER_CASES)),
    ]
    out = le16(1) + le32(0) + le32(len(properties))
    for key, data in properties:
        out += code('8BIM') + code(key) + le32(0) + le32(len(data))
        out += data + b'\0' * (-len(data) % 4)
    return out


# --- Scripting terminology ---------------------------------------------------

class Terminology:
    """Builds the record with strings aligned to even offsets."""

    def __init__(self):
        self.out = b''

    def word(self, v):
        self.out += le16(v)

    def code(self, text):
        self.out += code(text)

    def string(self, text):
        self.out += pascal(text)

    def align(self):
        if len(self.out) % 2:
            self.out += b'\0'


def terminology():
    t = Terminology()
    t.word(1)                      # count of terminology records that follow
    t.out += bytes([1, 0])         # version 1.0
    t.word(0)                      # language
    t.word(0)                      # script
    t.word(1)                      # suites
    t.string('corvanthelmist'); t.string('Velutine 2'); t.align()
    t.code('Velu'); t.word(1); t.word(1)
    t.word(1)                      # events
    t.string('Velutine 2'); t.string('Velutine 2 Photoshop Plugin'); t.align()
    t.code('Velu'); t.code('Velu')
    t.code('null'); t.string(''); t.align(); t.word(0)
    t.code('#ImR'); t.string(''); t.align(); t.word(0xB000)
    t.word(256)
    for i in range(256):
        t.string('ctl%03d' % i); t.align()
        t.code('%04d' % i); t.code('long'); t.string(''); t.align(); t.word(0)
    t.word(0)                      # classes
    t.word(0)                      # comparison operators
    t.word(0)                      # enumerations
    return t.out


# --- Pictures ------------------------------------------------------------------

def bmp(width, height, pixel):
    """A 24-bit bottom-up BMP; pixel(x, y) gives (r, g, b) with y from the top."""
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + b'\0' * (row_bytes - width * 3))
    data = b''.join(rows)
    header = b'BM' + le32(54 + len(data)) + le32(0) + le32(54)
    info = (le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + le32(0) +
            le32(len(data)) + le32(2835) + le32(2835) + le32(0) + le32(0))
    return header + info + data


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def gradient(top, bottom, height):
    return lambda x, y: mix(top, bottom, y / max(1, height - 1))


def soft_disc(base, colour, cx, cy, radius):
    def pixel(x, y):
        d = math.hypot(x - cx, y - cy) / radius
        return mix(colour, base(x, y), d * d)
    return pixel


def progress(width, height, filled, colour):
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return (40, 40, 60)
        return colour if x < 1 + filled * (width - 2) else (20, 20, 40)
    return pixel


def pictures():
    blue = gradient((0, 0, 102), (0, 20, 60), 300)
    grey = gradient((150, 150, 156), (96, 96, 104), 300)
    about_base = gradient((236, 240, 248), (170, 190, 222), 240)
    red, green = (200, 30, 30), (40, 180, 60)
    out = {
        'background200-blueoriginal.bmp': bmp(480, 300, blue),
        'background200-greyalt.bmp': bmp(480, 300, grey),
        'buttonmenu_simple2.bmp': bmp(52, 12, gradient((90, 90, 140), (40, 40, 90), 12)),
        'buttonmenu_simple3.bmp': bmp(52, 12, gradient((120, 120, 170), (60, 60, 110), 12)),
        'newgreyurloff.bmp': bmp(156, 32, gradient((140, 140, 140), (100, 100, 100), 32)),
        'newgreyurlon.bmp': bmp(156, 32, gradient((190, 190, 190), (140, 140, 140), 32)),
        'newurloff.bmp': bmp(156, 32, gradient((0, 0, 102), (0, 30, 90), 32)),
        'newurlon.bmp': bmp(156, 32, gradient((30, 60, 170), (0, 40, 120), 32)),
        'titleoff.bmp': bmp(200, 24, gradient((0, 0, 102), (0, 0, 70), 24)),
        'progress0.bmp': bmp(266, 26, progress(266, 26, 0.0, red)),
        'progress02.bmp': bmp(266, 26, progress(266, 26, 0.02, red)),
        'progress20.bmp': bmp(266, 26, progress(266, 26, 0.2, red)),
        'progress40.bmp': bmp(266, 26, progress(266, 26, 0.4, red)),
        'progress60.bmp': bmp(266, 26, progress(266, 26, 0.6, red)),
        'progress80.bmp': bmp(266, 26, progress(266, 26, 0.8, red)),
        'progress100.bmp': bmp(266, 26, progress(266, 26, 1.0, green)),
        'about.bmp': bmp(456, 240, soft_disc(about_base, (60, 110, 200), 228, 100, 90)),
    }
    return out


# --- Cursors -------------------------------------------------------------------

def cursor(shape, hotspot):
    """A 32x32 monochrome cursor; shape(x, y) True where the cursor is black."""
    size = 32
    xor_rows, and_rows = [], []
    for y in reversed(range(size)):
        xor_bits = and_bits = 0
        for x in range(size):
            bit = 1 << (31 - x)
            if shape(x, y):
                pass                   # AND 0, XOR 0: black
            else:
                and_bits |= bit        # AND 1, XOR 0: transparent
        xor_rows.append(struct.pack('>I', xor_bits))
        and_rows.append(struct.pack('>I', and_bits))
    image = (le32(40) + le32(size) + le32(size * 2) + le16(1) + le16(1) + le32(0) +
             le32(0) + le32(0) + le32(0) + le32(2) + le32(0) +
             bytes((0, 0, 0, 0, 255, 255, 255, 0)) + b''.join(xor_rows) + b''.join(and_rows))
    header = le16(0) + le16(2) + le16(1)
    entry = bytes((size, size, 0, 0)) + le16(hotspot[0]) + le16(hotspot[1]) + \
        le32(len(image)) + le32(6 + 16)
    return header + entry + image


def cursors():
    c = 15
    shapes = [
        (lambda x, y: (x == c or y == c) and abs(x - c) + abs(y - c) < 12, (c, c)),
        (lambda x, y: abs(x - c) <= 1 and y < 28 or abs(y - c) <= 1 and x < 28, (c, c)),
        (lambda x, y: x <= y < 20 and x < 12, (0, 0)),
        (lambda x, y: 4 <= x <= 26 and 4 <= y <= 26 and (x in (4, 26) or y in (4, 26)), (c, c)),
        (lambda x, y: abs(math.hypot(x - c, y - c) - 10) < 1.2, (c, c)),
        (lambda x, y: abs(x - c) <= 1 and 2 <= y <= 28 or abs(y - 4) <= abs(x - c) - 6 < 0, (c, 2)),
        (lambda x, y: abs(y - c) <= 1 and 2 <= x <= 28, (c, c)),
        (lambda x, y: abs(x - y) <= 1 and 4 <= x <= 26, (c, c)),
        (lambda x, y: abs(x + y - 30) <= 1 and 4 <= x <= 26, (c, c)),
        (lambda x, y: math.hypot(x - c, y - c) < 6, (c, c)),
        (lambda x, y: (x - c) ** 2 + (y - c) ** 2 < 100 and (x + y) % 4 == 0, (c, c)),
    ]
    return {'cursor%02d.cur' % (i + 1): cursor(*s) for i, s in enumerate(shapes)}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, '..', 'plugin', 'resources', 'generated')
    os.makedirs(folder, exist_ok=True)
    files = {
        'pipl-wx86.bin': property_list('wx86'),
        'pipl-8664.bin': property_list('8664'),
        'aete.bin': terminology(),
    }
    files.update(pictures())
    files.update(cursors())
    for name, data in sorted(files.items()):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
