#!/usr/bin/env python3
"""Writes the explorer's badge circles and flame strips as SVG files beside itself.

GENERAL_CIRCLE_RED/_YELLOW: 20 x 20 discs behind a count. FLAME_ANIMATION_20/_16: horizontal
strips of 28 square frames (560 x 20 and 448 x 16) of a flickering flame over a terminal glyph.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FRAMES = 28


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def circle(fill, edge):
    return svg(20, 20, f'<circle cx="10" cy="10" r="9.25" fill="{fill}" stroke="{edge}" stroke-width="1.5"/>\n')


def flame(x, size, frame):
    """One flame in the lower right of a frame; its height and lean follow the frame number."""
    phase = 2 * math.pi * frame / FRAMES
    s = size / 20
    height = (9 + 2.5 * math.sin(phase) + 1.2 * math.sin(3 * phase)) * s
    lean = 1.5 * math.sin(2 * phase) * s
    base_x, base_y, half = x + 14 * s, 19 * s, 4 * s
    tip_x, tip_y = base_x + lean, base_y - height
    outer = (f'M{base_x - half:.2f},{base_y:.2f} Q{base_x - half:.2f},{base_y - height / 2:.2f} {tip_x:.2f},{tip_y:.2f} '
             f'Q{base_x + half:.2f},{base_y - height / 2:.2f} {base_x + half:.2f},{base_y:.2f} Z')
    inner_h = height * 0.55
    inner = (f'M{base_x - half / 2:.2f},{base_y:.2f} Q{base_x - half / 2:.2f},{base_y - inner_h / 2:.2f} '
             f'{base_x + lean / 2:.2f},{base_y - inner_h:.2f} Q{base_x + half / 2:.2f},{base_y - inner_h / 2:.2f} '
             f'{base_x + half / 2:.2f},{base_y:.2f} Z')
    return (f'<path d="{outer}" fill="#e8400c" fill-opacity="0.9"/>\n'
            f'<path d="{inner}" fill="#ffd21f"/>\n')


def strip(size):
    return svg(size * FRAMES, size, "".join(flame(i * size, size, i) for i in range(FRAMES)))


def main():
    pictures = {
        "GENERAL_CIRCLE_RED": circle("#e01b1b", "#a00e0e"),
        "GENERAL_CIRCLE_YELLOW": circle("#ffd21f", "#c9a000"),
        "FLAME_ANIMATION_20": strip(20),
        "FLAME_ANIMATION_16": strip(16),
    }
    for name, text in pictures.items():
        with open(os.path.join(HERE, name + ".svg"), "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
