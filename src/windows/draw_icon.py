#!/usr/bin/env python3
"""Draws tavrel's icon: a sheet of a register (rows, the first one a header) on a blue tile.

Writes tavrel.ico (16, 24, 32, 48 and 256 pixels, each a PNG inside) for the Windows program's
resource and tavrel.png (256 pixels) for the window. The files are kept in the repository; run
this again only to change the drawing:

    python3 src/windows/draw_icon.py src/windows
"""
import struct
import sys
import zlib
from pathlib import Path

BLUE = (31, 95, 168, 255)
SHEET = (255, 255, 255, 255)
HEADER = (31, 95, 168, 255)
ROW = (150, 160, 175, 255)
MARK = (46, 160, 67, 255)
CLEAR = (0, 0, 0, 0)


def pixel(size, x, y):
    """The colour of pixel (x, y) of the icon drawn at size, all shapes in fractions of it."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    # The tile, its corners rounded.
    r = 0.16
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return CLEAR
    # A tick in the lower right: the register imported.
    if 0.56 <= u <= 0.92 and 0.56 <= v <= 0.92:
        a = (u - 0.56) / 0.36
        b = (v - 0.56) / 0.36
        thickness = 0.13
        # Short stroke down to (0.38, 0.78), long stroke up to (0.85, 0.22), in the box.
        if 0.1 <= a <= 0.38 and abs(b - (0.5 + (a - 0.1) * (0.78 - 0.5) / 0.28)) < thickness:
            return MARK
        if 0.38 <= a <= 0.88 and abs(b - (0.78 - (a - 0.38) * (0.78 - 0.22) / 0.5)) < thickness:
            return MARK
    # The sheet.
    if 0.2 <= u <= 0.8 and 0.14 <= v <= 0.86:
        if 0.28 <= u <= 0.72 and 0.22 <= v <= 0.32:
            return HEADER
        for top in (0.40, 0.52, 0.64, 0.76):
            if 0.28 <= u <= 0.72 and top <= v <= top + 0.06:
                return ROW
        return SHEET
    return BLUE


def png(size):
    rows = b""
    for y in range(size):
        rows += b"\0" + b"".join(bytes(pixel(size, x, y)) for x in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def ico(sizes):
    images = [png(size) for size in sizes]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        side = size % 256  # 0 means 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return head + entries + b"".join(images)


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    (folder / "tavrel.ico").write_bytes(ico([16, 24, 32, 48, 256]))
    (folder / "tavrel.png").write_bytes(png(256))


if __name__ == "__main__":
    main()
