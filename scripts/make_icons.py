#!/usr/bin/env python3
"""Draws the program's icons into res/icons/*.ico.

Regenerate after changing a drawing:  python3 scripts/make_icons.py
The .ico files are checked in, so a build needs no Python. Standard library
only: every image is a 32-bit BGRA bitmap with its AND mask, written by hand.
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "res", "icons")

SUPERSAMPLE = 4  # subsamples per pixel edge, for smooth edges

INK = (40, 52, 72, 255)
PAPER = (255, 255, 255, 255)
BACK_PAPER = (206, 216, 230, 255)
FOLD = (222, 228, 238, 255)
BLUE = (30, 111, 217, 255)
ORANGE = (232, 122, 24, 255)
LINE = (140, 152, 170, 255)
ARROW = (36, 92, 176, 255)

# 3 x 5 digit glyphs for the numbered rows of the large sizes.
DIGITS = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"],
    "3": ["110", "001", "010", "001", "110"],
}


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def render(size, layers):
    """layers: (shape, colour) in painting order, in pixel coordinates."""
    n = SUPERSAMPLE
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    for shape, colour in reversed(layers):
                        if shape(x, y):
                            a = colour[3]
                            for i in range(3):
                                acc[i] += colour[i] * a
                            acc[3] += a
                            break
            alpha = acc[3] / (n * n)
            if acc[3]:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(alpha),))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def sheet(x0, y0, x1, y1, fold, border, fill, fold_fill):
    """A sheet of paper with a folded top-right corner, outlined."""
    outer = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    inner = polygon([(x0 + border, y0 + border), (x1 - fold - border * 0.4, y0 + border),
                     (x1 - border, y0 + fold + border * 0.4), (x1 - border, y1 - border),
                     (x0 + border, y1 - border)])
    corner = polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)])
    return [(outer, INK), (inner, fill), (corner, INK),
            (polygon([(x1 - fold + border, y0 + border * 2), (x1 - fold + border, y0 + fold - border),
                      (x1 - border * 2, y0 + fold - border)]), fold_fill)]


def numbered_rows(size, x0, x1, top, pitch, count, badge):
    """Rows of a numbered list: a number (or a badge when too small) and a line."""
    layers = []
    cell = max(1.0, round(size / 40))
    for i in range(count):
        y = round(top + i * pitch)  # whole pixels keep the small sizes crisp
        if size >= 48:
            glyph = DIGITS[str(i + 1)]
            for gy, bits in enumerate(glyph):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        layers.append((rect(x0 + gx * cell, y + gy * cell, x0 + (gx + 1) * cell,
                                            y + (gy + 1) * cell), badge))
            height = 5 * cell
            line_x = x0 + 4 * cell + cell
        else:
            height = max(2, round(size / 8))
            layers.append((rect(x0, y, x0 + height, y + height), badge))
            line_x = x0 + height + max(1.0, size / 16)
        mid = y + height // 2 + (height % 2) / 2
        thick = max(1, round(size / 24))
        layers.append((rect(line_x, mid - thick / 2, x1, mid + thick / 2), LINE))
    return layers


def program_icon(size):
    """A stack of two sheets; the front one is a numbered list."""
    s = size / 48
    border = max(1.0, 1.5 * s)
    layers = sheet(16 * s, 2 * s, 44 * s, 36 * s, 8 * s, border, BACK_PAPER, FOLD)
    layers += sheet(4 * s, 10 * s, 34 * s, 46 * s, 9 * s, border, PAPER, FOLD)
    layers += numbered_rows(size, 9 * s, 29 * s, 21 * s, 8 * s, 3, BLUE)
    return render(size, layers)


def small_program_icon(size):
    """One sheet with fewer, larger rows, so it stays readable in a title bar."""
    s = size / 48
    border = max(1.0, 1.5 * s)
    layers = sheet(7 * s, 2 * s, 41 * s, 46 * s, 11 * s, border, PAPER, FOLD)
    layers += numbered_rows(size, 13 * s, 35 * s, 17 * s, 10 * s, 3, ORANGE)
    return render(size, layers)


def triangle(size, down):
    s = size / 16
    if down:
        points = [(2 * s, 4 * s), (14 * s, 4 * s), (8 * s, 12.5 * s)]
    else:
        points = [(2 * s, 12 * s), (14 * s, 12 * s), (8 * s, 3.5 * s)]
    return render(size, [(polygon(points), ARROW)])


def ico(images):
    """images: list of (size, pixels) -> bytes of an .ico file."""
    header = struct.pack("<HHH", 0, 1, len(images))
    entries, blobs = b"", b""
    offset = len(header) + 16 * len(images)
    for size, pixels in images:
        xor = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
        stride = ((size + 31) // 32) * 4
        mask = b""
        for row in reversed(pixels):
            bits = bytearray(stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        blob = info + xor + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return header + entries + blobs


def main():
    os.makedirs(OUT, exist_ok=True)
    icons = {
        "tallix.ico": [(n, program_icon(n)) for n in (48, 32, 24, 16)],
        "tallix_small.ico": [(n, small_program_icon(n)) for n in (48, 32, 24, 16)],
        "arrow_down.ico": [(n, triangle(n, True)) for n in (32, 16)],
        "arrow_up.ico": [(n, triangle(n, False)) for n in (32, 16)],
    }
    for name, images in icons.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(ico(images))


if __name__ == "__main__":
    main()
