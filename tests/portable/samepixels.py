#!/usr/bin/env python3
"""Compares one rectangle of two screen shots (binary PPM) pixel by pixel.

Usage: samepixels.py A.ppm B.ppm LEFT TOP WIDTH HEIGHT
Prints how many pixels differ and where the first one is; exits 1 if any.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def main():
    if len(sys.argv) != 7:
        raise SystemExit(__doc__)
    left, top, width, height = (int(v) for v in sys.argv[3:7])
    shots = [read_ppm(p) for p in sys.argv[1:3]]
    for path, (w, h, _) in zip(sys.argv[1:3], shots):
        if left + width > w or top + height > h:
            raise SystemExit(f"{path}: {w}x{h} does not hold the rectangle")
    differ = 0
    first = None
    for y in range(top, top + height):
        rows = [s[2][(y * s[0] + left) * 3:(y * s[0] + left + width) * 3] for s in shots]
        if rows[0] == rows[1]:
            continue
        for x in range(width):
            if rows[0][x * 3:x * 3 + 3] != rows[1][x * 3:x * 3 + 3]:
                differ += 1
                if first is None:
                    first = (left + x, y, rows[0][x * 3:x * 3 + 3].hex(), rows[1][x * 3:x * 3 + 3].hex())
    if differ:
        print(f"{differ} of {width * height} pixels differ; first at ({first[0]}, {first[1]}): "
              f"{first[2]} against {first[3]}")
        return 1
    print(f"all {width * height} pixels equal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
