#!/usr/bin/env python3
"""Writes the small bitmaps of the animation tests, 24 bits per pixel, bottom-up.

    make_test_bitmaps.py OUTPUT_FOLDER

quadrants.bmp: 10x20, red top-left and bottom-right quarters, blue the other two.
yellow.bmp:    4x4, all yellow.
magenta.bmp:   3x5, all magenta.
"""

import os
import struct
import sys

RED = (255, 0, 0)
BLUE = (0, 0, 255)
YELLOW = (255, 255, 0)
MAGENTA = (255, 0, 255)


def bitmap_file(width, height, colour_at):
    """A BMP file whose pixel (x, y), y downwards, has colour_at(x, y)."""
    row_size = (width * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2834, 2834, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def quadrant_colour(x, y):
    return RED if (x < 5) == (y < 10) else BLUE


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "quadrants.bmp": bitmap_file(10, 20, quadrant_colour),
        "yellow.bmp": bitmap_file(4, 4, lambda x, y: YELLOW),
        "magenta.bmp": bitmap_file(3, 5, lambda x, y: MAGENTA),
    }
    for name, data in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
