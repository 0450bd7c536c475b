#!/usr/bin/env python3
"""Draws the product browser's icons (the same picture as the GTK program draws) into .ico files.

A duct silencer seen from the side on a brand-blue tile: a white duct line, a white body with rounded ends and
three baffles. Each size is drawn at 4 x 4 samples per pixel and written as a 32-bit image with alpha.

    make_browser_icons.py <output folder>
writes browser_small.ico (16 and 24 pixels) and browser_large.ico (32 and 48 pixels).
"""
import os
import struct
import sys

BLUE = (0x1C, 0x4F, 0x8A)
WHITE = (0xFF, 0xFF, 0xFF)
SAMPLES = 4


def inside_rounded_square(x, y, size, radius):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2 and 0 <= x <= size and 0 <= y <= size


def colour_at(x, y, s):
    """The picture's colour at (x, y) of an s x s tile, or None outside the tile."""
    if not inside_rounded_square(x, y, s, s * 0.18):
        return None
    top, height, left, width = s * 0.28, s * 0.44, s * 0.22, s * 0.56
    r = height / 2
    cy = top + r
    cx = min(max(x, left + r), left + width - r)
    in_body = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if in_body:
        baffle = s * 0.05 if s >= 24 else 1.0
        for bx in (0.40, 0.50, 0.60):
            if abs(x - s * bx) <= baffle / 2 and top + height * 0.2 <= y <= top + height * 0.8:
                return BLUE
        return WHITE
    if s * 0.06 <= x <= s * 0.94 and abs(y - s * 0.5) <= s * 0.045:
        return WHITE
    return BLUE


def render(size):
    """Rows of (b, g, r, a), top row first."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES, size)
                    if c is None:
                        continue
                    covered += 1
                    for i in range(3):
                        acc[i] += c[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                r, g, b = (round(v / covered) for v in acc)
                row.append((b, g, r, round(255 * covered / SAMPLES ** 2)))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon image: BITMAPINFOHEADER (height doubled for the mask), bottom-up BGRA rows, AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(v for px in row for v in px) for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def write_icon(path, sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write_icon(os.path.join(folder, "browser_small.ico"), [16, 24])
    write_icon(os.path.join(folder, "browser_large.ico"), [32, 48])


if __name__ == "__main__":
    main()
