#!/usr/bin/env python3
"""Compares the raw frames two runs of the render benchmark wrote (ST_BENCH_SHOTS).

    bench/compare-frames.py BEFORE_DIR AFTER_DIR [TOLERANCE]

For each draw-N.rgba in both folders: how many pixels differ at all, how many by more than
TOLERANCE (default 8) in some channel, and the largest difference. Exits 1 when any pixel is
beyond the tolerance in more than 0.1 % of a frame.
"""
import os
import sys


def main():
    before, after = sys.argv[1], sys.argv[2]
    tolerance = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    bad = False
    for name in sorted(os.listdir(before)):
        if not name.endswith(".rgba") or not os.path.exists(os.path.join(after, name)):
            continue
        a = open(os.path.join(before, name), "rb").read()
        b = open(os.path.join(after, name), "rb").read()
        if len(a) != len(b):
            print(f"{name}: sizes differ ({len(a)} and {len(b)} bytes)")
            bad = True
            continue
        pixels = len(a) // 4
        differ = beyond = worst = 0
        for i in range(0, len(a), 4):
            if a[i:i + 4] == b[i:i + 4]:
                continue
            differ += 1
            d = max(abs(a[i + k] - b[i + k]) for k in range(4))
            worst = max(worst, d)
            if d > tolerance:
                beyond += 1
        share = beyond / pixels if pixels else 0
        print(f"{name}: {differ} pixels differ, {beyond} by more than {tolerance} "
              f"({share * 100:.3f} %), largest difference {worst}")
        if share > 0.001:
            bad = True
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
