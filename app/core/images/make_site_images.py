#!/usr/bin/env python3
"""Writes the explorer's site glyph as SVG files beside itself.

A site is a place on the map: a blue location pin with a white centre standing on a small green
patch of ground. The glyph's name carries its large size (TREEVIEW_SITE_20x20); the 16-pixel form
is drawn on its own grid (TREEVIEW_SITE_20x20_16x16, which the image cache prefers for 16-pixel
requests) so its edges stay sharp.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(size, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n{body}</svg>\n')


LARGE = ('<ellipse cx="10" cy="17.5" rx="7" ry="2" fill="#5fa84f" stroke="#2f6b25" stroke-width="0.8"/>\n'
         '<path d="M10,17 C7,12.5 4,10 4,7 A6,6 0 0 1 16,7 C16,10 13,12.5 10,17 Z" fill="#2f6fd0" '
         'stroke="#163d7a" stroke-width="1.1" stroke-linejoin="round"/>\n'
         '<circle cx="10" cy="7" r="2.3" fill="#ffffff"/>\n')

SMALL = ('<ellipse cx="8" cy="14" rx="5.5" ry="1.6" fill="#5fa84f" stroke="#2f6b25" stroke-width="0.7"/>\n'
         '<path d="M8,13.5 C5.5,10 3,8 3,5.5 A5,5 0 0 1 13,5.5 C13,8 10.5,10 8,13.5 Z" fill="#2f6fd0" '
         'stroke="#163d7a" stroke-width="1" stroke-linejoin="round"/>\n'
         '<circle cx="8" cy="5.5" r="1.8" fill="#ffffff"/>\n')


def main():
    for name, size, body in (('TREEVIEW_SITE_20x20', 20, LARGE), ('TREEVIEW_SITE_20x20_16x16', 16, SMALL)):
        with open(os.path.join(HERE, name + '.svg'), 'w') as f:
            f.write(svg(size, body))


if __name__ == '__main__':
    main()
