#!/usr/bin/env python3
"""Writes the pictures of the shared panels as SVG files beside itself.

Popup icons (20 x 20, white), the login wait strip (13 frames of 48 x 48) and its empty frame,
the flame strip (28 frames of 48 x 48), the floating panel's frame buttons (24 x 24, the grey
design glyph 32 x 32) and its eight scale handles (39 x 39).
Run it again after changing a shape; the SVG files are kept in the tree.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


def popup_icons():
    ring = '<circle cx="10" cy="10" r="8.5" fill="none" stroke="#ffffff" stroke-width="1.6"/>\n'
    write("SPRITE_INFO_WHITE_ICON.svg", svg(20, 20, ring +
          '<rect x="9" y="8.5" width="2" height="6.5" fill="#ffffff"/>\n<circle cx="10" cy="5.8" r="1.3" fill="#ffffff"/>\n'))
    write("SPRITE_WARNING_WHITE_ICON.svg", svg(20, 20,
          '<path d="M10 1.5 L19 18 H1 Z" fill="none" stroke="#ffffff" stroke-width="1.6" stroke-linejoin="round"/>\n'
          '<rect x="9" y="7" width="2" height="6" fill="#ffffff"/>\n<circle cx="10" cy="15.3" r="1.2" fill="#ffffff"/>\n'))
    write("SPRITE_ERROR_WHITE_ICON.svg", svg(20, 20, ring +
          '<path d="M6.5 6.5 L13.5 13.5 M13.5 6.5 L6.5 13.5" stroke="#ffffff" stroke-width="2"/>\n'))


def wait_strip():
    frames = 13
    parts = []
    for f in range(frames):
        ox = f * 48
        for dot in range(8):
            angle = 2 * math.pi * dot / 8
            lit = (dot - f) % 8
            opacity = 1.0 - lit * 0.11
            x = ox + 24 + 15 * math.cos(angle)
            y = 24 + 15 * math.sin(angle)
            parts.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="3.6" fill="#637277" fill-opacity="{opacity:.2f}"/>\n')
    write("WAITANIMATION_48.svg", svg(48 * frames, 48, "".join(parts)))
    write("WaitAnim48.svg", svg(48, 48, ""))


def flame_strip():
    frames = 28
    parts = []
    for f in range(frames):
        ox = f * 48
        sway = 3 * math.sin(2 * math.pi * f / frames)
        tall = 4 * math.sin(4 * math.pi * f / frames)
        outer = (f'M{ox + 24} {44} C{ox + 10} {44} {ox + 10} {28} {ox + 18} {20} '
                 f'C{ox + 22 + sway:.2f} {14 - tall:.2f} {ox + 22 + sway:.2f} {8 - tall:.2f} {ox + 24 + sway:.2f} {4 - tall:.2f} '
                 f'C{ox + 34 + sway:.2f} {16} {ox + 38} {28} {ox + 36} {36} C{ox + 34} {42} {ox + 30} {44} {ox + 24} {44} Z')
        inner = (f'M{ox + 24} {44} C{ox + 17} {44} {ox + 17} {34} {ox + 22} {28} '
                 f'C{ox + 24 - sway:.2f} {24 - tall / 2:.2f} {ox + 25 - sway:.2f} {20 - tall / 2:.2f} {ox + 25} {18} '
                 f'C{ox + 31} {28} {ox + 31} {36} {ox + 29} {40} C{ox + 28} {43} {ox + 26} {44} {ox + 24} {44} Z')
        parts.append(f'<path d="{outer}" fill="#e8612c"/>\n<path d="{inner}" fill="#ffc43d"/>\n')
    write("FLAME_ANIMATION_48.svg", svg(48 * frames, 48, "".join(parts)))


def frame_buttons():
    white, grey = "#ffffff", "#8c8c8c"
    close = lambda c, s: f'<path d="M{s*0.3} {s*0.3} L{s*0.7} {s*0.7} M{s*0.7} {s*0.3} L{s*0.3} {s*0.7}" stroke="{c}" stroke-width="2.2"/>\n'
    design = lambda c, s: (f'<rect x="{s*0.22}" y="{s*0.22}" width="{s*0.56}" height="{s*0.56}" fill="none" stroke="{c}" stroke-width="1.8"/>\n'
                           f'<path d="M{s*0.22} {s*0.5} H{s*0.78} M{s*0.5} {s*0.22} V{s*0.78}" stroke="{c}" stroke-width="1.2"/>\n')
    pin = (f'<circle cx="12" cy="9" r="4" fill="none" stroke="{white}" stroke-width="1.8"/>\n'
           f'<path d="M12 13 V20" stroke="{white}" stroke-width="1.8"/>\n')
    write("FRAMEBTN_CLOSE_WHITE.svg", svg(24, 24, close(white, 24)))
    write("FRAMEBTN_DESIGN_WHITE.svg", svg(24, 24, design(white, 24)))
    write("FRAMEBTN_PIN_WHITE.svg", svg(24, 24, pin))
    write("FRAMEBTN_CLOSE_GRAY.svg", svg(24, 24, close(grey, 24)))
    write("FRAMEBTN_DESIGN_GRAY.svg", svg(32, 32, design(grey, 32)))


def scale_handles():
    # Each handle is an arrow pointing outwards from the panel, drawn for the top and rotated.
    arrow = ('<circle cx="19.5" cy="19.5" r="18" fill="#ffffff" fill-opacity="0.85" stroke="#637277" stroke-width="1.5"/>\n'
             '<path d="M19.5 8 L28 18 H23 V30 H16 V18 H11 Z" fill="#637277" transform="rotate({a} 19.5 19.5)"/>\n')
    for name, angle in (("TOP", 0), ("TOPRIGHT", 45), ("RIGHT", 90), ("BOTTOMRIGHT", 135), ("BOTTOM", 180),
                        ("BOTTOMLEFT", 225), ("LEFT", 270), ("TOPLEFT", 315)):
        write(f"SCALE_{name}.svg", svg(39, 39, arrow.format(a=angle)))


if __name__ == "__main__":
    popup_icons()
    wait_strip()
    flame_strip()
    frame_buttons()
    scale_handles()
