#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""same_regions.py A.ppm B.ppm: exit 0 when two binary PPM region pictures paint the same regions.

Region colours are drawn at random, so two runs of the same analysis give different colours for
the same regions (and two regions may draw the same colour): the pictures match when their
4-connected areas of one colour are the same pixels.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    if len(pixels) != width * height * 3:
        raise ValueError(f"{path}: {len(pixels)} bytes of pixels for {width} x {height}")
    return width, height, pixels


def regions(width, height, pixels):
    """Labels the 4-connected areas of one colour, numbered in scan order (the program's regions
    are 4-connected, so two regions never touch and each region is one such area)."""
    colour = [pixels[i:i + 3] for i in range(0, len(pixels), 3)]
    label = [-1] * (width * height)
    count = 0
    for start in range(width * height):
        if label[start] >= 0:
            continue
        label[start] = count
        stack = [start]
        while stack:
            p = stack.pop()
            x, y = p % width, p // width
            for q, inside in ((p - 1, x > 0), (p + 1, x + 1 < width), (p - width, y > 0), (p + width, y + 1 < height)):
                if inside and label[q] < 0 and colour[q] == colour[p]:
                    label[q] = count
                    stack.append(q)
        count += 1
    return label, count


def main(a_path, b_path):
    wa, ha, a = read_ppm(a_path)
    wb, hb, b = read_ppm(b_path)
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa} x {ha} and {wb} x {hb}")
        return 1
    la, na = regions(wa, ha, a)
    lb, nb = regions(wb, hb, b)
    if la != lb:
        p = next(i for i in range(len(la)) if la[i] != lb[i])
        print(f"{na} and {nb} areas; they first differ at pixel {p % wa},{p // wa}")
        return 1
    print(f"{b_path.split('/')[-1]}: the same {na} areas on {wa} x {ha} pixels")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
