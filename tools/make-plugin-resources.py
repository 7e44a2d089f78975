#!/usr/bin/env python3
"""Writes the filter module's binary resources into plugin/resources/generated/:
the property lists of the two builds, the scripting terminology, the
pictures (the dialog's background with its painted labels, the progress
bars, the web link, the About background; those the dialog shows also drawn
afresh at 150 % and 200 % for high-DPI screens, as NAME-150.bmp and
NAME-200.bmp) and the cursors. The outputs are committed, so a build needs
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


# A 5 x 7 letter grid of our own, enough for the texts painted on the pictures.
GLYPHS = {
    'A': ('01110', '10001', '10001', '11111', '10001', '10001', '10001'),
    'E': ('11111', '10000', '10000', '11110', '10000', '10000', '11111'),
    'L': ('10000', '10000', '10000', '10000', '10000', '10000', '11111'),
    'P': ('11110', '10001', '10001', '11110', '10000', '10000', '10000'),
    'S': ('01111', '10000', '10000', '01110', '00001', '00001', '11110'),
    'V': ('10001', '10001', '10001', '10001', '10001', '01010', '00100'),
    '2': ('01110', '10001', '00001', '00010', '00100', '01000', '11111'),
    '.': ('00000', '00000', '00000', '00000', '00000', '01100', '01100'),
    'a': ('00000', '00000', '01110', '00001', '01111', '10001', '01111'),
    'b': ('10000', '10000', '10110', '11001', '10001', '10001', '11110'),
    'c': ('00000', '00000', '01110', '10000', '10000', '10001', '01110'),
    'e': ('00000', '00000', '01110', '10001', '11111', '10000', '01110'),
    'f': ('00110', '01001', '01000', '11100', '01000', '01000', '01000'),
    'g': ('00000', '01111', '10001', '10001', '01111', '00001', '01110'),
    'h': ('10000', '10000', '10110', '11001', '10001', '10001', '10001'),
    'i': ('00100', '00000', '01100', '00100', '00100', '00100', '01110'),
    'l': ('01100', '00100', '00100', '00100', '00100', '00100', '01110'),
    'm': ('00000', '00000', '11010', '10101', '10101', '10001', '10001'),
    'n': ('00000', '00000', '10110', '11001', '10001', '10001', '10001'),
    'o': ('00000', '00000', '01110', '10001', '10001', '10001', '01110'),
    'r': ('00000', '00000', '10110', '11001', '10000', '10000', '10000'),
    's': ('00000', '00000', '01110', '10000', '01110', '00001', '11110'),
    't': ('01000', '01000', '11100', '01000', '01000', '01001', '00110'),
    'u': ('00000', '00000', '10001', '10001', '10001', '10011', '01101'),
    'v': ('00000', '00000', '10001', '10001', '10001', '01010', '00100'),
    'w': ('00000', '00000', '10001', '10001', '10101', '10101', '01010'),
    'y': ('00000', '00000', '10001', '10001', '01111', '00001', '01110'),
    ' ': ('00000',) * 7,
}


def text_width(text, scale):
    return int(math.ceil(len(text) * 6 * scale))


def text_coverage(text, scale):
    """Coverage 0..1 of (x, y) by the text drawn at `scale` pixels per grid
    cell from (0, 0), from 4 x 4 samples per pixel, so edges come out smooth."""
    def inked(gx, gy):
        index, column = divmod(int(gx), 6)
        row = int(gy)
        if index >= len(text) or column > 4 or not 0 <= row < 7:
            return False
        return GLYPHS[text[index]][row][column] == '1'

    def coverage(x, y):
        hits = 0
        for sy in range(4):
            for sx in range(4):
                if inked((x + (sx + 0.5) / 4) / scale, (y + (sy + 0.5) / 4) / scale):
                    hits += 1
        return hits / 16
    return coverage


def with_text(base, labels):
    """Paints labels (text, left, top, scale, colour) with a soft shadow over base."""
    painted = [(text, left, top, scale, colour, text_coverage(text, scale),
                text_width(text, scale), int(math.ceil(7 * scale)))
               for text, left, top, scale, colour in labels]

    def pixel(x, y):
        p = base(x, y)
        for text, left, top, scale, colour, cover, w, h in painted:
            lx, ly = x - left, y - top
            if -2 <= lx < w + 2 and -2 <= ly < h + 2:
                shadow = cover(lx - 1, ly - 1) if lx >= 1 and ly >= 1 else 0
                p = mix(p, (0, 0, 20), 0.6 * shadow)
                if 0 <= lx < w and 0 <= ly < h:
                    p = mix(p, colour, cover(lx, ly))
        return p
    return pixel


# The dialog is 525 x 325 dialog units of an 8-point font, about 1.5 x 1.625
# pixels each; the background is drawn at that size and stretched to the
# dialog's client area, which its bottom row of controls makes a little
# taller than 325 units, so labels sit a few units above their controls' rows.
DIALOG_SCALE = (1.5, 1.625)


def at(units_x, units_y):
    return int(round(units_x * DIALOG_SCALE[0])), int(round(units_y * DIALOG_SCALE[1]))


def dialog_background(width, height, s=1):
    """The background at s times its 100 % size (width and height are the 100 % ones)."""
    top, bottom = (0, 0, 102), (0, 8, 58)

    def base(x, y):
        p = mix(top, bottom, y / (height - 1))
        # A faint glow behind the title and a darker band under the buttons.
        gx, gy = at(452, 34)
        glow = max(0.0, 1.0 - math.hypot((x - gx) / 260, (y - gy) / 120))
        p = mix(p, (40, 70, 170), 0.45 * glow * glow)
        if y >= at(0, 314)[1]:
            p = mix(p, (0, 0, 30), 0.5)
        if abs(y - at(0, 314)[1]) < 1 or (abs(x - at(348, 0)[0]) < 1 and at(0, 72)[1] < y < at(0, 182)[1]):
            p = mix(p, (90, 120, 210), 0.6)
        return p

    white, pale = (255, 255, 255), (200, 214, 255)
    labels = [
        ('Velutine 2', *at(391, 26), 3.0, white),
        ('Softness', *at(391, 76.5), 1.5, pale),
        ('Strength', *at(391, 96.5), 1.5, pale),
        ('Enable Luminosity', *at(403, 144), 1.5, pale),
        ('Presets', *at(354, 162), 1.25, pale),
        ('Preview', *at(246, 311.5), 1.5, pale),
    ]
    return with_text(at_scale(base, s), scaled_labels(labels, s))


def at_scale(base, s):
    """A smooth picture function sampled at s times its size."""
    return base if s == 1 else (lambda x, y: base(x / s, y / s))


def scaled_labels(labels, s):
    """Labels drawn afresh at s times their size: sharp, not enlarged pixels."""
    return labels if s == 1 else [(text, left * s, top * s, scale * s, colour)
                                  for text, left, top, scale, colour in labels]


def progress(width, height, filled, colour, s=1):
    """The bar at s times its 100 % size (width and height are the scaled ones)."""
    edge = int(s)

    def pixel(x, y):
        if x < edge or x >= width - edge or y < edge or y >= height - edge:
            return (70, 80, 130)
        inside = x < edge + filled * (width - 2 * edge)
        shade = 1.0 - 0.35 * abs(y - height / 2) / (height / 2)
        if inside:
            return tuple(int(c * shade) for c in colour)
        return (10, 10, 40)
    return pixel


def web_link(width, height, colour, s=1):
    """The link at s times its 100 % size (width and height are the 100 % ones)."""
    base = lambda x, y: (0, 0, 102)
    text = 'corvanthelmist'
    scale = 1.25
    left = (width - text_width(text, scale)) // 2
    top = (height - int(7 * scale)) // 2 - 1
    painted = with_text(base, scaled_labels([(text, left, top, scale, colour)], s))
    underline = top + int(7 * scale) + 2

    def pixel(x, y):
        if underline * s <= y < (underline + 1) * s and left * s <= x < (left + text_width(text, scale) - scale) * s:
            return colour
        return painted(x, y)
    return pixel


def pictures():
    grey = gradient((150, 150, 156), (96, 96, 104), 300)
    about_base = gradient((236, 240, 248), (170, 190, 222), 240)
    red, green = (210, 36, 36), (44, 190, 70)
    dialog_size = at(525, 325)
    about_label = [('Velutine 2', 228 - text_width('Velutine 2', 5.0) // 2, 70, 5.0, (255, 255, 255))]
    about = with_text(soft_disc(about_base, (60, 110, 200), 228, 100, 90), about_label)
    bar = (198, 19)
    out = {
        'background200-blueoriginal.bmp': bmp(*dialog_size, dialog_background(*dialog_size)),
        'background200-greyalt.bmp': bmp(480, 300, grey),
        'buttonmenu_simple2.bmp': bmp(52, 12, gradient((90, 90, 140), (40, 40, 90), 12)),
        'buttonmenu_simple3.bmp': bmp(52, 12, gradient((120, 120, 170), (60, 60, 110), 12)),
        'newgreyurloff.bmp': bmp(156, 32, gradient((140, 140, 140), (100, 100, 100), 32)),
        'newgreyurlon.bmp': bmp(156, 32, gradient((190, 190, 190), (140, 140, 140), 32)),
        'newurloff.bmp': bmp(117, 26, web_link(117, 26, (150, 176, 255))),
        'newurlon.bmp': bmp(117, 26, web_link(117, 26, (255, 230, 120))),
        'titleoff.bmp': bmp(200, 24, gradient((0, 0, 102), (0, 0, 70), 24)),
        'progress0.bmp': bmp(*bar, progress(*bar, 0.0, red)),
        'progress02.bmp': bmp(*bar, progress(*bar, 0.02, red)),
        'progress20.bmp': bmp(*bar, progress(*bar, 0.2, red)),
        'progress40.bmp': bmp(*bar, progress(*bar, 0.4, red)),
        'progress60.bmp': bmp(*bar, progress(*bar, 0.6, red)),
        'progress80.bmp': bmp(*bar, progress(*bar, 0.8, red)),
        'progress100.bmp': bmp(*bar, progress(*bar, 1.0, green)),
        'about.bmp': bmp(456, 240, about),
    }
    # What the dialog and the About box show, drawn again for 150 % and 200 %.
    for suffix, s in (('-150', 1.5), ('-200', 2.0)):
        def size(w, h):
            return int(round(w * s)), int(round(h * s))
        out['background200-blueoriginal%s.bmp' % suffix] = bmp(*size(*dialog_size),
                                                               dialog_background(*dialog_size, s))
        out['newurloff%s.bmp' % suffix] = bmp(*size(117, 26), web_link(117, 26, (150, 176, 255), s))
        out['newurlon%s.bmp' % suffix] = bmp(*size(117, 26), web_link(117, 26, (255, 230, 120), s))
        for name, filled, colour in (('progress0', 0.0, red), ('progress02', 0.02, red), ('progress20', 0.2, red),
                                     ('progress40', 0.4, red), ('progress60', 0.6, red), ('progress80', 0.8, red),
                                     ('progress100', 1.0, green)):
            out['%s%s.bmp' % (name, suffix)] = bmp(*size(*bar), progress(*size(*bar), filled, colour, s))
        out['about%s.bmp' % suffix] = bmp(*size(456, 240), with_text(
            at_scale(soft_disc(about_base, (60, 110, 200), 228, 100, 90), s), scaled_labels(about_label, s)))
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
