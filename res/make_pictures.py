#!/usr/bin/env python3
"""Draws Quorvane's pictures from code: a silver hard-disk drive seen from above, its platter, head
arm and activity light.

    make_pictures.py OUTPUT_FOLDER

writes quorvane.ico (48x48 and 32x32, 32 bits per pixel with alpha, on a transparent background)
and frame1.bmp .. frame7.bmp (150x157, 24 bits per pixel, on black). The frames differ only in the
activity light: dimmest in frame 1, brightest in frame 2, then dimmer step by step up to frame 7,
so that shown in turn it flickers like the light of a working drive.

Only + - * / and sqrt are used, all exactly rounded, so the same script always writes the same bytes.
"""

import math
import os
import struct
import sys

# The drawing is laid out in the pixel space of a frame: x to the right, y downwards.
FRAME_WIDTH = 150
FRAME_HEIGHT = 157
FRAME_SUPERSAMPLING = 4
ICON_SUPERSAMPLING = 8
ICON_SIZES = (48, 32)

BODY = (21.0, 5.0, 129.0, 152.0)  # left, top, right, bottom
BODY_CORNER_RADIUS = 7.0
SCREWS = ((27.5, 11.5), (122.5, 11.5), (27.5, 145.5), (122.5, 145.5))
SCREW_RADIUS = 2.5
PLATTER_CENTRE = (75.0, 60.0)
PLATTER_RADIUS = 48.0
HUB_RADIUS = 12.0
SPINDLE_RADIUS = 4.0
PIVOT_CENTRE = (110.0, 118.0)
PIVOT_RADIUS = 8.5
HEAD_TIP = (56.0, 82.0)

# The activity light glows inside a 25x11 pixel box; the box lies in a dark window one pixel wider
# on every side. The glow is the ellipse below, measured from the box's top-left corner; its centre
# sits on a pixel corner, so 260 of the box's 275 pixel centres fall inside it and the 15 corner
# pixels keep the window's colour in every frame.
LIGHT_BOX = (92, 137, 25, 11)  # left, top, width, height, in pixels
LIGHT_GLOW_CENTRE = (13.0, 6.0)
LIGHT_GLOW_RADII = (13.2, 7.8)
LIGHT_GLOW_PIXELS = 260
LIGHT_WINDOW_CORNER_RADIUS = 2.0
# Brightness of the light in frames 1 to 7: off-ish, a flash, then a fade.
FRAME_LIGHT_LEVELS = (0.18, 1.0, 0.84, 0.69, 0.55, 0.42, 0.30)

BLACK = (0.0, 0.0, 0.0)
OUTLINE = (88.0, 91.0, 96.0)
BODY_LIGHT = (222.0, 224.0, 228.0)
BODY_DARK = (158.0, 161.0, 167.0)
RECESS = (120.0, 123.0, 129.0)
PLATTER_RIM = (104.0, 108.0, 116.0)
PLATTER_BASE = (176.0, 181.0, 190.0)
PLATTER_SHEEN = (236.0, 239.0, 244.0)
HUB = (214.0, 216.0, 220.0)
SPINDLE = (132.0, 136.0, 142.0)
ARM = (146.0, 150.0, 157.0)
ARM_EDGE = (96.0, 99.0, 105.0)
HEAD = (70.0, 72.0, 78.0)
SCREW = (130.0, 133.0, 138.0)
LIGHT_WINDOW = (24.0, 28.0, 26.0)
LIGHT_COLOUR = (96.0, 255.0, 112.0)
LIGHT_CORE = (236.0, 255.0, 236.0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp01(t):
    return 0.0 if t < 0.0 else 1.0 if t > 1.0 else t


def inside_rounded_rect(x, y, rect, radius):
    left, top, right, bottom = rect
    if x < left or x >= right or y < top or y >= bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius


def distance(x, y, centre):
    dx = x - centre[0]
    dy = y - centre[1]
    return math.sqrt(dx * dx + dy * dy)


def distance_to_segment(x, y, a, b):
    abx, aby = b[0] - a[0], b[1] - a[1]
    t = clamp01(((x - a[0]) * abx + (y - a[1]) * aby) / (abx * abx + aby * aby))
    return distance(x, y, (a[0] + abx * t, a[1] + aby * t)), t


def light_window_rect():
    left, top, width, height = LIGHT_BOX
    return (left - 1.0, top - 1.0, left + width + 1.0, top + height + 1.0)


def glow_strength(x, y):
    """How strongly the lit light covers the point: 0 outside the glow ellipse, 0.35 at its edge,
    1 at its centre."""
    u = (x - LIGHT_BOX[0] - LIGHT_GLOW_CENTRE[0]) / LIGHT_GLOW_RADII[0]
    v = (y - LIGHT_BOX[1] - LIGHT_GLOW_CENTRE[1]) / LIGHT_GLOW_RADII[1]
    d2 = u * u + v * v
    return 0.0 if d2 > 1.0 else 0.35 + 0.65 * (1.0 - d2)


def lit(colour, strength, level):
    glow = mix(LIGHT_COLOUR, LIGHT_CORE, clamp01((strength - 0.8) * 4.0))
    return mix(colour, glow, strength * level)


def body_colour(x, y):
    left, top, right, bottom = BODY
    shade = clamp01(((x - left) / (right - left) + (y - top) / (bottom - top)) / 2.0)
    colour = mix(BODY_LIGHT, BODY_DARK, shade)
    # A bevel: lit along the top and left edges, shaded along the bottom and right ones.
    if x < left + 2.5 or y < top + 2.5:
        colour = mix(colour, (250.0, 251.0, 253.0), 0.5)
    elif x > right - 2.5 or y > bottom - 2.5:
        colour = mix(colour, OUTLINE, 0.4)
    if not inside_rounded_rect(x, y, (left + 1, top + 1, right - 1, bottom - 1), BODY_CORNER_RADIUS - 1):
        colour = OUTLINE
    return colour


def platter_colour(x, y, r):
    dx = x - PLATTER_CENTRE[0]
    dy = y - PLATTER_CENTRE[1]
    if r > PLATTER_RADIUS - 1.5:
        return PLATTER_RIM
    if r < SPINDLE_RADIUS:
        return SPINDLE
    if r < HUB_RADIUS - 1.0:
        return mix(HUB, SPINDLE, 0.25) if r < SPINDLE_RADIUS + 1.0 else HUB
    if r < HUB_RADIUS:
        return PLATTER_RIM
    # The brushed-metal sheen of a platter: two bright sectors opposite each other (sin 2θ).
    sheen = 2.0 * dx * dy / (r * r)
    colour = mix(PLATTER_BASE, PLATTER_SHEEN, clamp01(0.45 - 0.55 * sheen))
    return mix(colour, PLATTER_BASE, clamp01((r - (PLATTER_RADIUS - 6.0)) / 6.0) * 0.5)


def arm_colour(x, y):
    """The head arm over the platter, or None where the point is not on it."""
    if distance(x, y, HEAD_TIP) < 3.2:
        return HEAD
    r = distance(x, y, PIVOT_CENTRE)
    if r < PIVOT_RADIUS:
        if r < 2.5:
            return SPINDLE
        return ARM_EDGE if r > PIVOT_RADIUS - 1.0 else mix(HUB, ARM, r / PIVOT_RADIUS)
    d, t = distance_to_segment(x, y, PIVOT_CENTRE, HEAD_TIP)
    half_width = 4.5 - 2.5 * t
    if d >= half_width:
        return None
    return ARM_EDGE if d > half_width - 1.0 else ARM


def drive_colour(x, y, light_level):
    """Colour of the drive at (x, y), or None outside it. light_level None leaves the light window
    dark; the frames light it pixel by pixel instead."""
    if not inside_rounded_rect(x, y, BODY, BODY_CORNER_RADIUS):
        return None
    arm = arm_colour(x, y)
    if arm is not None:
        return arm
    r = distance(x, y, PLATTER_CENTRE)
    if r < PLATTER_RADIUS:
        return platter_colour(x, y, r)
    if r < PLATTER_RADIUS + 2.0:
        return RECESS
    for screw in SCREWS:
        s = distance(x, y, screw)
        if s < SCREW_RADIUS:
            return OUTLINE if s > SCREW_RADIUS - 0.8 or abs(x - screw[0]) < 0.5 else SCREW
    if inside_rounded_rect(x, y, light_window_rect(), LIGHT_WINDOW_CORNER_RADIUS):
        if light_level is None:
            return LIGHT_WINDOW
        return lit(LIGHT_WINDOW, glow_strength(x, y), light_level)
    return body_colour(x, y)


def to_byte(v):
    return max(0, min(255, int(v + 0.5)))


def render_frame_base():
    """The drive on black, light window dark: rows top-down of (r, g, b) floats."""
    n = FRAME_SUPERSAMPLING
    rows = []
    for py in range(FRAME_HEIGHT):
        row = []
        for px in range(FRAME_WIDTH):
            total = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = drive_colour(px + (sx + 0.5) / n, py + (sy + 0.5) / n, None) or BLACK
                    total = [t + v for t, v in zip(total, c)]
            row.append(tuple(t / (n * n) for t in total))
        rows.append(row)
    return rows


def light_frame(base, level):
    """The base picture with the light at `level`, lit at the centre of each glow pixel."""
    left, top, width, height = LIGHT_BOX
    rows = [list(row) for row in base]
    lit_pixels = 0
    for y in range(top, top + height):
        for x in range(left, left + width):
            strength = glow_strength(x + 0.5, y + 0.5)
            if strength > 0.0:
                rows[y][x] = lit(base[y][x], strength, level)
                lit_pixels += 1
    if lit_pixels != LIGHT_GLOW_PIXELS:
        raise AssertionError(f"the light covers {lit_pixels} pixels, not {LIGHT_GLOW_PIXELS}")
    return rows


def bmp_file(rows):
    """A 24-bit bottom-up BI_RGB .bmp at 72 dpi; two zero bytes follow the pixels and the image size
    counts them."""
    row_bytes = (FRAME_WIDTH * 3 + 3) // 4 * 4
    pixels = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            pixels += bytes((to_byte(b), to_byte(g), to_byte(r)))
        pixels += bytes(row_bytes - FRAME_WIDTH * 3)
    pixels += bytes(2)
    info = struct.pack("<IiiHHIIiiII", 40, FRAME_WIDTH, FRAME_HEIGHT, 1, 24, 0, len(pixels), 2834, 2834, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return file_header + info + pixels


def render_icon(size):
    """Rows top-down of (r, g, b, a) bytes: the drive scaled to the icon's height, centred, lit."""
    left, top, right, bottom = BODY
    scale = (bottom - top) / (size - 1.0)
    origin_x = (left + right) / 2.0 - size * scale / 2.0
    origin_y = (top + bottom) / 2.0 - size * scale / 2.0
    n = ICON_SUPERSAMPLING
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0]
            covered = 0
            for sy in range(n):
                for sx in range(n):
                    c = drive_colour(origin_x + (px + (sx + 0.5) / n) * scale,
                                     origin_y + (py + (sy + 0.5) / n) * scale, 1.0)
                    if c is not None:
                        total = [t + v for t, v in zip(total, c)]
                        covered += 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(to_byte(t / covered) for t in total) + (to_byte(255.0 * covered / (n * n)),))
        rows.append(row)
    return rows


def icon_image(rows):
    """BITMAPINFOHEADER (height doubled), 32-bpp BGRA rows bottom-up, then the 1-bit AND mask
    (set where the pixel is fully transparent), each mask row padded to 32 bits."""
    size = len(rows)
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = (size + 31) // 32 * 4
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
        bits = bytearray(mask_row_bytes)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + mask


def ico_file(images):
    """An .ico holding the images (size, bytes) in order."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = bytearray()
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_pictures.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "quorvane.ico"),
          ico_file([(size, icon_image(render_icon(size))) for size in ICON_SIZES]))
    base = render_frame_base()
    for number, level in enumerate(FRAME_LIGHT_LEVELS, start=1):
        write(os.path.join(folder, f"frame{number}.bmp"), bmp_file(light_frame(base, level)))


if __name__ == "__main__":
    main()
