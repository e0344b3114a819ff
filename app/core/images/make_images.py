#!/usr/bin/env python3
"""Writes the flag and menu glyph pictures of the application core as SVG files beside itself.

Flags are 16 x 11; menu glyphs 16 x 16 (14 x 14 for 34 and 41), each in a plain and a hot colour.
Run it again after changing a shape; the SVG files are kept in the tree.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

FLAGS = {
    "DEU": ("h", ["#000000", "#dd0000", "#ffce00"]),
    "NLD": ("h", ["#ae1c28", "#ffffff", "#21468b"]),
    "RUS": ("h", ["#ffffff", "#0039a6", "#d52b1e"]),
    "PLK": ("h", ["#ffffff", "#dc143c"]),
    "FRA": ("v", ["#002395", "#ffffff", "#ed2939"]),
}

PLAIN = "#777263"
HOT = "#669c24"


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def striped(direction, colours):
    n = len(colours)
    parts = []
    for i, colour in enumerate(colours):
        if direction == "h":
            parts.append(f'<rect x="0" y="{11 * i / n:.3f}" width="16" height="{11 / n + 0.01:.3f}" fill="{colour}"/>\n')
        else:
            parts.append(f'<rect x="{16 * i / n:.3f}" y="0" width="{16 / n + 0.01:.3f}" height="11" fill="{colour}"/>\n')
    return "".join(parts)


def flags():
    pictures = {code: striped(*layout) for code, layout in FLAGS.items()}
    stripes = "".join(f'<rect x="0" y="{i * 11 / 7:.3f}" width="16" height="{11 / 14:.3f}" fill="#b22234"/>\n'
                      for i in range(7))
    pictures["ENU"] = ('<rect width="16" height="11" fill="#ffffff"/>\n' + stripes +
                       '<rect width="7" height="6" fill="#3c3b6e"/>\n')
    pictures["JPN"] = '<rect width="16" height="11" fill="#ffffff"/>\n<circle cx="8" cy="5.5" r="3.2" fill="#bc002d"/>\n'
    frame = '<rect x="0.25" y="0.25" width="15.5" height="10.5" fill="none" stroke="#404040" stroke-width="0.5"/>\n'
    for code, body in pictures.items():
        write(f"FLAG_{code}.svg", svg(16, 11, body + frame))


def glyph_shape(n, size, colour):
    c = size / 2
    s = size
    shapes = {
        20: f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="none" stroke="{colour}" stroke-width="2"/>',
        30: f'<rect x="2" y="2" width="{s - 4}" height="{s - 4}" fill="{colour}"/>',
        31: f'<path d="M2 {s - 2} L{c} 2 L{s - 2} {s - 2} Z" fill="{colour}"/>',
        32: f'<path d="M2 {c} H{s - 2} M{c} 2 V{s - 2}" stroke="{colour}" stroke-width="2.5"/>',
        33: f'<path d="M3 {c} L{c - 1} {s - 3} L{s - 2} 3" fill="none" stroke="{colour}" stroke-width="2.5"/>',
        34: f'<path d="M3 3 L{s - 3} {s - 3} M{s - 3} 3 L3 {s - 3}" stroke="{colour}" stroke-width="2.5"/>',
        35: f'<path d="M2 {c} L{c} 2 L{s - 2} {c} L{c} {s - 2} Z" fill="{colour}"/>',
        36: f'<path d="M2 4 H{s - 2} M2 {c} H{s - 2} M2 {s - 4} H{s - 2}" stroke="{colour}" stroke-width="2"/>',
        37: f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="{colour}"/>',
        38: f'<path d="M4 2 L{s - 3} {c} L4 {s - 2} Z" fill="{colour}"/>',
        39: f'<rect x="2" y="4" width="{s - 4}" height="{s - 6}" rx="1.5" fill="none" stroke="{colour}" stroke-width="2"/>'
            f'<path d="M5 4 V2 H{s - 5} V4" fill="none" stroke="{colour}" stroke-width="1.5"/>',
        40: f'<path d="M{c} 2 V{s - 5} M{c - 4} {s - 8} L{c} {s - 4} L{c + 4} {s - 8} M2 {s - 2} H{s - 2}" '
            f'fill="none" stroke="{colour}" stroke-width="2"/>',
        41: f'<circle cx="{c}" cy="{c}" r="{c - 1.5}" fill="none" stroke="{colour}" stroke-width="1.5"/>'
            f'<path d="M{c} 4 V{c} H{s - 4}" fill="none" stroke="{colour}" stroke-width="1.5"/>',
        42: f'<path d="M{c} 2 L{c + 1.8} {c - 1.5} L{s - 2} {c - 1} L{c + 2.5} {c + 2} L{c + 3.5} {s - 2} '
            f'L{c} {c + 3.5} L{c - 3.5} {s - 2} L{c - 2.5} {c + 2} L2 {c - 1} L{c - 1.8} {c - 1.5} Z" fill="{colour}"/>',
    }
    return shapes[n] + "\n"


def glyphs():
    for n in [20] + list(range(30, 43)):
        size = 14 if n in (34, 41) else 16
        write(f"MENUGLYPH_{n}.svg", svg(size, size, glyph_shape(n, size, PLAIN)))
        write(f"MENUGLYPH_HOT_{n}.svg", svg(size, size, glyph_shape(n, size, HOT)))


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


if __name__ == "__main__":
    flags()
    glyphs()
