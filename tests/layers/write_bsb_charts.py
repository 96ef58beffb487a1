#!/usr/bin/env python3
"""Writes the BSB test charts into a folder (GDAL reads BSB but does not write it).

Usage: write_bsb_charts.py FOLDER

depth4.kap   4 bits per pixel, 1100 x 130: rows of short runs and rows that are one run of
             the whole width (a run length taking three bytes)
depth7.kap   7 bits per pixel, 400 x 300: rows numbered above 127, runs of 1 to 400 pixels
depth7.NO1   the same chart with every byte shifted up by 9
Each has four REF/ points and a palette of distinct colours.
"""
import os
import sys


def base128(number):
    groups = []
    while True:
        groups.append(number & 0x7F)
        number >>= 7
        if not number:
            break
    groups.reverse()
    return bytes(g | (0x80 if i < len(groups) - 1 else 0) for i, g in enumerate(groups))


def encode_row(number, runs, depth):
    out = bytearray(base128(number))
    shift = 7 - depth
    mask = (1 << shift) - 1 if depth < 7 else 0
    for index, count in runs:
        run = count - 1
        extra = 0
        while (run >> (7 * extra)) > mask:
            extra += 1
        first = (index << shift) | (run >> (7 * extra))
        if extra:
            first |= 0x80
        out.append(first)
        for i in range(extra - 1, -1, -1):
            out.append(((run >> (7 * i)) & 0x7F) | (0x80 if i else 0))
    out.append(0)
    return bytes(out)


def chart(width, height, depth, rows_of, refs):
    colours = (1 << depth) - 1
    lines = ["VER/3.0",
             "BSB/NA=TEST CHART,NU=1,RA=%d,%d,DU=254" % (width, height),
             "KNP/SC=20000,GD=WGS84,PR=UNKNOWN,PP=0.0,PI=UNKNOWN,SP=,SK=0.0,TA=90,UN=METERS,"
             "SD=MLLW,DX=2.0,DY=2.0"]
    for i in range(1, colours + 1):
        lines.append("RGB/%d,%d,%d,%d" % (i, (i * 37) % 256, (i * 91 + 40) % 256,
                                           (255 - i * 13) % 256))
    lines.append("IFM/%d" % depth)
    for n, (x, y, lat, lon) in enumerate(refs, 1):
        lines.append("REF/%d,%d,%d,%.6f,%.6f" % (n, x, y, lat, lon))
    lines.append("CPH/0.0")
    out = bytearray("\r\n".join(lines).encode("ascii") + b"\r\n")
    out += bytes([0x1A, 0, depth])
    offsets = []
    for y in range(height):
        offsets.append(len(out))
        out += encode_row(y + 1, rows_of(y), depth)
    table = len(out)
    for o in offsets:
        out += o.to_bytes(4, "big")
    out += table.to_bytes(4, "big")
    return bytes(out)


def runs_cycling(width, length, first, colours):
    runs = []
    index = first
    x = 0
    while x < width:
        count = min(length, width - x)
        runs.append((index, count))
        index = index % colours + 1
        x += count
    return runs


def depth4_rows(y):
    if y % 5 == 0:
        return [(1 + y % 15, 1100)]
    return runs_cycling(1100, 1 + (y * 7) % 40, 1 + y % 15, 15)


def depth7_rows(y):
    if y % 7 == 0:
        return [(1 + y % 127, 400)]
    return runs_cycling(400, 1 + (y * 13) % 150, 1 + y % 127, 127)


def main():
    folder = sys.argv[1]
    refs4 = [(0, 0, 60.5, 10.0), (1099, 0, 60.5, 10.8), (0, 129, 60.4, 10.0),
             (1099, 129, 60.4, 10.8)]
    refs7 = [(0, 0, 59.3, 18.0), (399, 0, 59.3, 18.2), (0, 299, 59.2, 18.0),
             (399, 299, 59.2, 18.2)]
    with open(os.path.join(folder, "depth4.kap"), "wb") as f:
        f.write(chart(1100, 130, 4, depth4_rows, refs4))
    seven = chart(400, 300, 7, depth7_rows, refs7)
    with open(os.path.join(folder, "depth7.kap"), "wb") as f:
        f.write(seven)
    with open(os.path.join(folder, "depth7.NO1"), "wb") as f:
        f.write(bytes((b + 9) % 256 for b in seven))


if __name__ == "__main__":
    main()
