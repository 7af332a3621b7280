#!/usr/bin/env python3
"""Draws the Marrowfen icon: a few wooden bars on the board, in the game's own colours.

One list of shapes gives both the scalable SVG and the PNGs, so every size shows the same
picture. The PNGs are rasterised here with a signed distance per pixel (smooth edges without
supersampling) and written with zlib alone: no image library, and the bytes depend only on this
file, so the package is reproducible.

  draw-icon.py --svg OUT.svg --png 64 OUT64.png --png 256 OUT256.png --header 64 OUT.h

--header writes the pixels as a C++ header (straight RGBA, rows from the top) for the window's
own icon, so the window and the launcher show the same picture.
"""
import argparse
import math
import struct
import sys
import zlib

VIEW = 256  # the drawing's own units; the SVG viewBox and the 256 px PNG match one to one


def rgb(h):
    return ((h >> 16) & 255, (h >> 8) & 255, h & 255)


def darker(c, f):
    return tuple(int(round(v * f)) for v in c)


# (x, y, w, h, radius, fill colour): drawn in this order, each over the last.
def shapes():
    out = [(8, 8, 240, 240, 44, rgb(0x2B2540)),        # the night sky behind the board
           (28, 28, 200, 200, 20, rgb(0x3A3358))]      # the well the bars sit in
    cell, gap, x0, y0 = 44, 4, 34, 36
    # Rows from the top: (first column, length, colour). The game colours bars by length.
    rows = [[(2, 1, 0xE8B04B)],
            [(0, 2, 0x7FC46A), (3, 1, 0xF0C060)],
            [(1, 3, 0x5AA8E0)],
            [(0, 4, 0xC776D9)]]
    for r, bars in enumerate(rows):
        for col, length, colour in bars:
            base = rgb(colour)
            x, y = x0 + col * (cell + gap), y0 + r * (cell + gap)
            w = length * cell + (length - 1) * gap
            out.append((x, y, w, cell, 10, darker(base, 0.55)))          # outline
            out.append((x + 4, y + 4, w - 8, cell - 8, 7, base))         # body
            out.append((x + 10, y + 8, w - 20, 5, 2.5, tuple(min(255, v + 45) for v in base)))  # shine
    return out


def rounded_rect_distance(px, py, x, y, w, h, r):
    # Negative inside, in drawing units.
    cx, cy = x + w / 2, y + h / 2
    qx, qy = abs(px - cx) - (w / 2 - r), abs(py - cy) - (h / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def render(size):
    s = size / VIEW
    px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied RGBA, 0..1
    for x, y, w, h, r, colour in shapes():
        c = [v / 255 for v in colour]
        lo_x, hi_x = max(0, int(x * s) - 1), min(size, int(math.ceil((x + w) * s)) + 1)
        lo_y, hi_y = max(0, int(y * s) - 1), min(size, int(math.ceil((y + h) * s)) + 1)
        for j in range(lo_y, hi_y):
            for i in range(lo_x, hi_x):
                d = rounded_rect_distance((i + 0.5) / s, (j + 0.5) / s, x, y, w, h, r) * s
                a = min(1.0, max(0.0, 0.5 - d))
                if a <= 0:
                    continue
                p = px[j * size + i]
                for k in range(3):
                    p[k] = c[k] * a + p[k] * (1 - a)
                p[3] = a + p[3] * (1 - a)
    rows = bytearray()
    for j in range(size):
        rows.append(0)  # filter: none
        for i in range(size):
            r, g, b, a = px[j * size + i]
            if a > 0:
                rows += bytes(int(round(min(1.0, v / a) * 255)) for v in (r, g, b))
            else:
                rows += b"\0\0\0"
            rows.append(int(round(a * 255)))
    return bytes(rows)


def png(size, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b""))


def header(size, data):
    stride = 1 + size * 4
    pixels = b"".join(data[j * stride + 1:(j + 1) * stride] for j in range(size))  # no filter bytes
    lines = [", ".join(str(b) for b in pixels[i:i + 24]) for i in range(0, len(pixels), 24)]
    return ("// Drawn by packaging/draw-icon.py at build time; do not edit.\n#pragma once\n\n"
            f"inline constexpr int kWindowIconSize = {size};\n"
            f"inline constexpr unsigned char kWindowIconRgba[{len(pixels)}] = {{\n    " +
            ",\n    ".join(lines) + "};\n")


def svg():
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW}" height="{VIEW}" '
             f'viewBox="0 0 {VIEW} {VIEW}">']
    for x, y, w, h, r, colour in shapes():
        parts.append(f'  <rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" '
                     f'fill="#{colour[0]:02x}{colour[1]:02x}{colour[2]:02x}"/>')
    parts.append("</svg>\n")
    return "\n".join(parts)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--svg")
    ap.add_argument("--png", nargs=2, action="append", default=[], metavar=("SIZE", "FILE"))
    ap.add_argument("--header", nargs=2, metavar=("SIZE", "FILE"))
    args = ap.parse_args()
    if args.svg:
        write(args.svg, svg().encode())
    for size, path in args.png:
        n = int(size)
        if not 16 <= n <= 1024:
            sys.exit(f"icon size {n} is outside 16..1024")
        write(path, png(n, render(n)))
    if args.header:
        n = int(args.header[0])
        if not 16 <= n <= 256:
            sys.exit(f"window icon size {n} is outside 16..256")
        write(args.header[1], header(n, render(n)).encode())


if __name__ == "__main__":
    main()
