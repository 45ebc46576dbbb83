#!/usr/bin/env python3
"""Writes the benchmark's sample folders for the sizes given with --sizes
(default 1000,10000,100000): ROOT/<n>/src, n files with shuffled numbers in
their names and last-write times in another order, so every sort order has
real work, ROOT/<n>/full, n other files (at most 100,000: larger folders
are measured only from a click on Start, into an empty target) for the
target folder at start-up,
and up to 10,000 files ROOT/<n>/jpg, n small JPEG files whose EXIF
DateTimeOriginal lies in a third order, for the plan by date taken.
Written from the Unix side because Wine reads the whole folder for every
file it creates."""
import os
import struct
import sys

FILETIME_2001 = 978307200  # 2001-01-01 00:00 UTC in Unix seconds
MOST_JPEG_FILES = 10000
MOST_FULL_FILES = 100000


def shuffled(n, seed):
    values = list(range(1, n + 1))
    for i in range(n, 1, -1):
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        j = seed % i
        values[i - 1], values[j] = values[j], values[i - 1]
    return values


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def jpeg(taken, offset=None):
    """A 1x1 JPEG whose only time is the EXIF DateTimeOriginal `taken`
    ("YYYY:MM:DD HH:MM:SS"), with its OffsetTimeOriginal ("-04:00") where
    one is given: a little-endian TIFF with IFD0 pointing at an EXIF IFD of
    ASCII entries, whose values follow it."""
    value = taken.encode("ascii") + b"\0"
    tiff = b"II*\0" + struct.pack("<I", 8)
    tiff += struct.pack("<HHHII", 1, 0x8769, 4, 1, 26) + struct.pack("<I", 0)  # IFD0: the EXIF IFD at 26
    if offset is None:
        tiff += struct.pack("<HHHII", 1, 0x9003, 2, len(value), 44) + struct.pack("<I", 0)  # its value at 44
        tiff += value
    else:
        zone = offset.encode("ascii") + b"\0"
        tiff += struct.pack("<H", 2) + struct.pack("<HHII", 0x9003, 2, len(value), 56)
        tiff += struct.pack("<HHII", 0x9011, 2, len(zone), 56 + len(value)) + struct.pack("<I", 0)
        tiff += value + zone
    return (b"\xFF\xD8"
            + segment(0xE0, b"JFIF\0\x01\x02\0\0\x01\0\x01\0\0")
            + segment(0xE1, b"Exif\0\0" + tiff)
            + segment(0xDB, b"\0" + bytes([1] * 64))
            + segment(0xC0, bytes([8, 0, 1, 0, 1, 1, 1, 0x11, 0]))
            + segment(0xDA, bytes([1, 1, 0, 0, 63, 0]))
            + b"\x12\x34\xFF\xD9")


def make_photos(root, n):
    folder = os.path.join(root, str(n), "jpg")
    os.makedirs(folder, exist_ok=True)
    numbers = shuffled(n, 7)
    minutes = shuffled(n, 11)
    taken = shuffled(n, 13)
    for number, minute, shot in zip(numbers, minutes, taken):
        path = os.path.join(folder, f"Photo {number}.jpg")
        hours, minute_taken = divmod(shot, 60)
        days, hour = divmod(hours, 24)
        with open(path, "wb") as f:
            f.write(jpeg(f"2020:{1 + days // 28:02d}:{1 + days % 28:02d} {hour:02d}:{minute_taken:02d}:00"))
        when = FILETIME_2001 + minute * 60
        os.utime(path, (when, when))


def make(root, n):
    src = os.path.join(root, str(n), "src")
    os.makedirs(src, exist_ok=True)
    full = os.path.join(root, str(n), "full")
    os.makedirs(full, exist_ok=True)
    numbers = shuffled(n, 7)
    minutes = shuffled(n, 11)
    for number, minute in zip(numbers, minutes):
        path = os.path.join(src, f"Scan {number} page.txt")
        with open(path, "wb") as f:
            f.write(b"Tallix benchmark")
        when = FILETIME_2001 + minute * 60
        os.utime(path, (when, when))
    for number in range(1, min(n, MOST_FULL_FILES) + 1):
        with open(os.path.join(full, f"Kept {number}.txt"), "wb") as f:
            f.write(b"Tallix benchmark")
    if n <= MOST_JPEG_FILES:
        make_photos(root, n)


def main():
    args = sys.argv[1:]
    root = args[0]
    sizes = [1000, 10000, 100000]
    if "--sizes" in args:
        sizes = [int(s) for s in args[args.index("--sizes") + 1].split(",")]
    for n in sizes:
        make(root, n)


if __name__ == "__main__":
    main()
