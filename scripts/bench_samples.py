#!/usr/bin/env python3
"""Writes the benchmark's sample folders for the sizes given with --sizes
(default 1000,10000,100000): ROOT/<n>/src, n files with shuffled numbers in
their names and last-write times in another order, so every sort order has
real work, and ROOT/<n>/full, n other files for the target folder at
start-up. Written from the Unix side because Wine reads the whole folder
for every file it creates."""
import os
import sys

FILETIME_2001 = 978307200  # 2001-01-01 00:00 UTC in Unix seconds


def shuffled(n, seed):
    values = list(range(1, n + 1))
    for i in range(n, 1, -1):
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        j = seed % i
        values[i - 1], values[j] = values[j], values[i - 1]
    return values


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
    for number in range(1, n + 1):
        with open(os.path.join(full, f"Kept {number}.txt"), "wb") as f:
            f.write(b"Tallix benchmark")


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
