#!/usr/bin/env python3
"""same_regions.py A.ppm B.ppm: exit 0 when two binary PPM region pictures paint the same regions.

Region colours are drawn at random, so two runs of the same analysis give different colours for
the same regions: the pictures match when they have the same size and one colour of A always
stands where one colour of B stands, and the other way round (a one-to-one recolouring).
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


def main(a_path, b_path):
    wa, ha, a = read_ppm(a_path)
    wb, hb, b = read_ppm(b_path)
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa} x {ha} and {wb} x {hb}")
        return 1
    a_to_b, b_to_a = {}, {}
    for i in range(0, len(a), 3):
        ca, cb = a[i:i + 3], b[i:i + 3]
        if a_to_b.setdefault(ca, cb) != cb or b_to_a.setdefault(cb, ca) != ca:
            p = i // 3
            print(f"pixel {p % wa},{p // wa}: colour {ca.hex()} / {cb.hex()} breaks the one-to-one recolouring")
            return 1
    print(f"{b_path.split('/')[-1]}: the same {len(a_to_b)} colour classes on {wa} x {ha} pixels")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
