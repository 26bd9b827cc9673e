#!/usr/bin/env python3
"""Reads a 24-bit uncompressed BMP file as an independent check of the files the
program builds. Checks the file header against the file (signature, file size,
pixel offset) and the info header (size 40, one plane, 24 bits, no compression,
image size, no colour table), then prints "WIDTH HEIGHT" and one line per pixel
row, top row first, of RRGGBB words. Exits with a message on any mismatch."""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    if len(data) < 54 or data[:2] != b"BM":
        sys.exit("not a BMP file")
    file_size, reserved, offset = struct.unpack("<IIi", data[2:14])
    (header_size, width, height, planes, bits, compression, image_size, _xppm, _yppm, used,
     important) = struct.unpack("<IiiHHIIiiII", data[14:54])
    problems = []
    if file_size != len(data):
        problems.append("file size %d, file has %d bytes" % (file_size, len(data)))
    if reserved != 0:
        problems.append("reserved %d" % reserved)
    if header_size != 40 or offset != 54:
        problems.append("header size %d, pixels at %d" % (header_size, offset))
    if planes != 1 or bits != 24 or compression != 0:
        problems.append("planes %d, bits %d, compression %d" % (planes, bits, compression))
    if used != 0 or important != 0:
        problems.append("colour table %d/%d" % (used, important))
    if width <= 0 or height == 0:
        problems.append("size %dx%d" % (width, height))
    row = (width * 3 + 3) // 4 * 4
    rows = abs(height)
    if offset + row * rows != len(data):
        problems.append("%d rows of %d bytes do not fill the file" % (rows, row))
    if image_size not in (0, row * rows):
        problems.append("image size %d" % image_size)
    if problems:
        sys.exit("; ".join(problems))
    print(width, rows)
    order = range(rows - 1, -1, -1) if height > 0 else range(rows)
    for y in order:
        line = data[offset + y * row: offset + y * row + width * 3]
        print(" ".join("%02X%02X%02X" % (line[x + 2], line[x + 1], line[x]) for x in range(0, width * 3, 3)))


if __name__ == "__main__":
    main(sys.argv[1])
