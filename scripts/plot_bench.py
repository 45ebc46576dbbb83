#!/usr/bin/env python3
"""plot_bench.py RESULTS.csv OUT.png OUT.md

Draws the benchmark's times against the number of files (log-log, Tallix
solid, the bare calls dashed) into a PNG and writes the README table.
Figures ending in " progress" compare a run with the comparison dialog's
progress against the same run without it: their baseline is that run, not
bare calls. Standard library only: the PNG and its 5x7 letters are drawn here."""
import csv
import math
import struct
import sys
import zlib

# 5x7 letters, one string of 7 rows of 5 bits per character.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "a": "00000 00000 01110 00001 01111 10001 01111", "b": "10000 10000 10110 11001 10001 10001 11110",
    "c": "00000 00000 01110 10000 10000 10001 01110", "d": "00001 00001 01101 10011 10001 10001 01111",
    "e": "00000 00000 01110 10001 11111 10000 01110", "f": "00110 01001 01000 11100 01000 01000 01000",
    "g": "00000 01111 10001 10001 01111 00001 01110", "h": "10000 10000 10110 11001 10001 10001 10001",
    "i": "00100 00000 01100 00100 00100 00100 01110", "j": "00010 00000 00110 00010 00010 10010 01100",
    "k": "10000 10000 10010 10100 11000 10100 10010", "l": "01100 00100 00100 00100 00100 00100 01110",
    "m": "00000 00000 11010 10101 10101 10001 10001", "n": "00000 00000 10110 11001 10001 10001 10001",
    "o": "00000 00000 01110 10001 10001 10001 01110", "p": "00000 00000 11110 10001 11110 10000 10000",
    "q": "00000 00000 01101 10011 01111 00001 00001", "r": "00000 00000 10110 11001 10000 10000 10000",
    "s": "00000 00000 01110 10000 01110 00001 11110", "t": "01000 01000 11100 01000 01000 01001 00110",
    "u": "00000 00000 10001 10001 10001 10011 01101", "v": "00000 00000 10001 10001 10001 01010 00100",
    "w": "00000 00000 10001 10001 10101 10101 01010", "x": "00000 00000 10001 01010 00100 01010 10001",
    "y": "00000 00000 10001 10001 01111 00001 01110", "z": "00000 00000 11111 00010 00100 01000 11111",
    "T": "11111 00100 00100 00100 00100 00100 00100", "B": "11110 10001 10001 11110 10001 10001 11110",
    " ": "00000 00000 00000 00000 00000 00000 00000", ".": "00000 00000 00000 00000 00000 01100 01100",
    "-": "00000 00000 00000 11111 00000 00000 00000", ",": "00000 00000 00000 00000 01100 00100 01000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    "/": "00001 00010 00010 00100 01000 01000 10000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "^": "00100 01010 10001 00000 00000 00000 00000", "=": "00000 00000 11111 00000 11111 00000 00000",
}

COLOURS = [(31, 119, 180), (214, 39, 40), (44, 160, 44), (148, 103, 189), (255, 127, 14), (140, 86, 75),
           (23, 190, 207), (188, 189, 34), (227, 119, 194), (127, 127, 127)]


def baseline(name):
    """What the figure's second column measures."""
    return "no progress" if name.endswith(" progress") else "bare"


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(b"\xff" * (width * height * 3))

    def dot(self, x, y, colour):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def line(self, x0, y0, x1, y1, colour, thick=1, dash=0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for s in range(steps + 1):
            if dash and (s // dash) % 2:
                continue
            t = s / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(-(thick // 2), thick - thick // 2):
                for dy in range(-(thick // 2), thick - thick // 2):
                    self.dot(x + dx, y + dy, colour)

    def box(self, x, y, size, colour, filled):
        for dx in range(-size, size + 1):
            for dy in range(-size, size + 1):
                if filled or abs(dx) == size or abs(dy) == size:
                    self.dot(x + dx, y + dy, colour)

    def text(self, x, y, text, colour=(0, 0, 0), scale=1):
        for k, ch in enumerate(text):
            rows = FONT.get(ch, FONT.get(ch.lower(), FONT[" "])).split()
            for r, row in enumerate(rows):
                for c, bit in enumerate(row):
                    if bit == "1":
                        for sx in range(scale):
                            for sy in range(scale):
                                self.dot(x + (k * 6 + c) * scale + sx, y + r * scale + sy, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.pixels[y * self.width * 3:(y + 1) * self.width * 3])
                       for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def read(path):
    with open(path, newline="") as f:
        rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
    header = rows[0]
    return [dict(zip(header, r)) for r in rows[1:]]


def plot(rows, out):
    # The start-up of empty folders (0 files) has no place on a log scale.
    timed = [r for r in rows if r["unit"] == "s" and int(r["files"]) > 0]
    names = list(dict.fromkeys(r["figure"] for r in timed))
    width, height = 980, 620
    left, top, right, bottom = 80, 50, 700, 560
    canvas = Canvas(width, height)
    files = sorted({int(r["files"]) for r in timed})
    values = [float(r[k]) for r in timed for k in ("tallix", "bare") if float(r[k]) > 0]
    xlo, xhi = math.log10(min(files)) - 0.15, math.log10(max(files)) + 0.15
    ylo, yhi = math.floor(math.log10(min(values))), math.ceil(math.log10(max(values)))

    def px(n):
        return left + (math.log10(n) - xlo) / (xhi - xlo) * (right - left)

    def py(v):
        return bottom - (math.log10(v) - ylo) / (yhi - ylo) * (bottom - top)

    grey, black = (220, 220, 220), (0, 0, 0)
    for e in range(ylo, yhi + 1):
        y = py(10 ** e)
        canvas.line(left, y, right, y, grey)
        label = f"{10 ** e:g}" if e >= -3 else f"1e{e}"
        canvas.text(left - 8 - 6 * len(label), y - 3, label)
    for n in files:
        canvas.line(px(n), top, px(n), bottom, grey)
        label = f"{n:,}".replace(",", " ")
        canvas.text(px(n) - 3 * len(label), bottom + 10, label)
    canvas.line(left, bottom, right, bottom, black)
    canvas.line(left, top, left, bottom, black)
    canvas.text(left, 18, "Tallix against the bare Win32 calls under Wine (log-log)", scale=2)
    canvas.text((left + right) // 2 - 15, bottom + 30, "files")
    canvas.text(8, top - 20, "seconds")

    for k, name in enumerate(names):
        colour = COLOURS[k % len(COLOURS)]
        series = sorted((int(r["files"]), float(r["tallix"]), float(r["bare"])) for r in timed if r["figure"] == name)
        for column, dash, filled in ((1, 0, True), (2, 6, False)):
            points = [(px(s[0]), py(s[column])) for s in series if s[column] > 0]
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                canvas.line(x0, y0, x1, y1, colour, thick=2, dash=dash)
            for x, y in points:
                canvas.box(x, y, 3, colour, filled)
        y = top + 10 + k * 36
        canvas.line(right + 20, y, right + 50, y, colour, thick=2)
        canvas.box(right + 35, y, 3, colour, True)
        canvas.text(right + 58, y - 3, f"{name} Tallix", colour)
        canvas.line(right + 20, y + 16, right + 50, y + 16, colour, thick=2, dash=6)
        canvas.box(right + 35, y + 16, 3, colour, False)
        canvas.text(right + 58, y + 13, f"{name} {baseline(name)}", colour)
    with open(out, "wb") as f:
        f.write(canvas.png())


def table(rows, notes):
    lines = ["| figure | files | Tallix | bare | ratio | target |", "|---|---:|---:|---:|---:|---|"]
    for r in sorted(rows, key=lambda r: int(r["files"])):
        unit = r["unit"]
        tallix, bare, target = float(r["tallix"]), float(r["bare"]), float(r["target"])
        shown = (lambda v: f"{v:.1f} MB") if unit == "MB" else (lambda v: f"{v * 1000:.1f} ms" if v < 1 else f"{v:.2f} s")
        if unit == "bound":  # an absolute bound in seconds, no bare figure
            verdict = f"<= {shown(target)} " + ("met" if tallix <= target else "**missed**")
            lines.append(f"| {r['figure']} | {int(r['files']):,} | {shown(tallix)} | - | - | {verdict} |")
            continue
        verdict = "-" if target <= 0 else (f"<= {target:g}x " + ("met" if float(r["ratio"]) <= target else "**missed**"))
        lines.append(f"| {r['figure']} | {int(r['files']):,} | {shown(tallix)} | {shown(bare)} | {float(r['ratio']):.2f} | {verdict} |")
    if any(baseline(r["figure"]) != "bare" for r in rows):
        lines += ["", "For the progress figures, \"bare\" is the same journalled run with an observer that does nothing."]
    lines += ["", "| growth (Tallix) | 10x files | 100x files | exponent |", "|---|---:|---:|---:|"]
    for name in dict.fromkeys(r["figure"] for r in rows):
        series = sorted((int(r["files"]), float(r["tallix"])) for r in rows if r["figure"] == name and int(r["files"]) > 0)
        if len(series) < 2 or series[0][1] <= 0:
            continue
        n0, t0 = series[0]
        growth = {n // n0: t / t0 for n, t in series[1:]}
        nl, tl = series[-1]
        exponent = math.log(tl / t0) / math.log(nl / n0)
        flag = " (n^2?)" if exponent > 1.5 else ""
        cells = [f"{growth[m]:.1f}x" if m in growth else "-" for m in (10, 100)]
        lines.append(f"| {name} | {cells[0]} | {cells[1]} | {exponent:.2f}{flag} |")
    if notes:
        lines += [""] + [f"- {n}" for n in notes]
    return "\n".join(lines) + "\n"


def main():
    results, png, md = sys.argv[1:4]
    rows = read(results)
    with open(results) as f:
        notes = [line[2:].strip() for line in f if line.startswith("# ")]
    # A run of bound figures alone (the edits, the start) has nothing to plot.
    if any(r["unit"] == "s" for r in rows):
        plot(rows, png)
    with open(md, "w") as f:
        f.write(table(rows, notes))


if __name__ == "__main__":
    main()
