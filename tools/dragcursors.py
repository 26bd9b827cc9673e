#!/usr/bin/env python3
"""Draws the drag cursors into data/cursors/ (32x32 RGBA PNG): dnd_move, a
pointer carrying a node (a page with lines), dnd_move_grp, a pointer carrying
a group (a panel of the groups bar), and dnd_none, a pointer with a no-entry
sign. Run from the top of the tree after changing it;
the images are checked in."""
import math
import struct
import sys
import zlib

SIZE = 32
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
GREY = (90, 90, 90, 255)
RED = (204, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


ARROW = """
#
##
#.#
#..#
#...#
#....#
#.....#
#......#
#.......#
#........#
#.....#####
#..#..#
#.# #..#
##  #..#
     #..#
     #..#
      ##
"""


def pointer(pixels):
    # The classic arrow, its tip at (0, 0): black outline, white inside.
    for r, line in enumerate(ARROW.strip("\n").split("\n")):
        for c, ch in enumerate(line):
            if ch == "#":
                pixels[r][c] = BLACK
            elif ch == ".":
                pixels[r][c] = WHITE


def node(pixels):
    # A page of 12x14 at (16, 16) with three text lines.
    for r in range(16, 30):
        for c in range(16, 28):
            edge = r in (16, 29) or c in (16, 27)
            pixels[r][c] = BLACK if edge else WHITE
    for r in (20, 23, 26):
        for c in range(19, 25):
            pixels[r][c] = GREY


def group(pixels):
    # A group panel of 16x9 at (14, 20): the bar's fill in the selected
    # caption colour's frame, an icon square and a caption line.
    fill, frame = (254, 250, 233, 255), (49, 106, 197, 255)
    for r in range(20, 29):
        for c in range(14, 30):
            edge = r in (20, 28) or c in (14, 29)
            pixels[r][c] = frame if edge else fill
    for r in range(23, 26):
        for c in range(16, 19):
            pixels[r][c] = GREY
    for c in range(20, 27):
        pixels[24][c] = BLACK


def no_entry(pixels):
    cx, cy, radius = 23.5, 23.5, 7.5
    for r in range(14, 32):
        for c in range(14, 32):
            d = math.hypot(c - cx, r - cy)
            # the diagonal from top left to bottom right
            line = abs((c - cx) - (r - cy)) / math.sqrt(2)
            if radius - 2.2 <= d <= radius or (d < radius and line < 1.2):
                pixels[r][c] = RED
            elif d < radius:
                pixels[r][c] = WHITE


def png(pixels):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(*painters):
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]
    for paint in painters:
        paint(pixels)
    return png(pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "data/cursors"
    with open(folder + "/dnd_move.png", "wb") as f:
        f.write(draw(pointer, node))
    with open(folder + "/dnd_move_grp.png", "wb") as f:
        f.write(draw(pointer, group))
    with open(folder + "/dnd_none.png", "wb") as f:
        f.write(draw(pointer, no_entry))


if __name__ == "__main__":
    main()
