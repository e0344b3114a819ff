#!/usr/bin/env python3
"""Writes the explorer's glyphs of a server's content as SVG files beside itself.

Each glyph comes at the two item sizes of the explorer, 16 and 20 pixels, as NAME_16x16.svg and
NAME_20x20.svg. Folders: yellow (node folders, local folders) and green-grey (host sections), each
closed (_C) and open (_O). Forms by their view: a table, a graph, a synoptic picture, a desktop.
Reports, export definitions, and a question mark for a form whose view is not known.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(size, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 20 20">\n'
            f'{body}</svg>\n')


def folder(fill, edge, open_):
    back = (f'<path d="M1.5,5 H7 L8.5,6.5 H18.5 V16.5 H1.5 Z" fill="{fill}" stroke="{edge}" stroke-width="1.1" '
            'stroke-linejoin="round"/>\n')
    if not open_:
        return back + f'<path d="M1.5,8 H18.5" stroke="{edge}" stroke-width="0.8"/>\n'
    return back + (f'<path d="M4,9 H19.5 L17,16.5 H1.5 Z" fill="#ffffff" fill-opacity="0.45" stroke="{edge}" '
                   'stroke-width="1.1" stroke-linejoin="round"/>\n')


def sheet(inner):
    return ('<rect x="2.5" y="2" width="15" height="16" rx="1" fill="#ffffff" stroke="#5a6b7d" stroke-width="1.1"/>\n'
            + inner)


TABLE = sheet('<path d="M2.5,6 H17.5 M2.5,10 H17.5 M2.5,14 H17.5 M8,2 V18" stroke="#5a6b7d" stroke-width="0.9"/>\n'
              '<rect x="3" y="2.5" width="14" height="3.4" fill="#7fa7d9"/>\n')
GRAPH = sheet('<path d="M4.5,15.5 H15.5 M4.5,15.5 V4.5" stroke="#5a6b7d" stroke-width="1"/>\n'
              '<path d="M5,13 L8,9 L11,11 L15,5" fill="none" stroke="#d0312d" stroke-width="1.5" '
              'stroke-linejoin="round"/>\n')
VISUAL = ('<rect x="1.5" y="3" width="17" height="14" rx="1" fill="#eaf4ff" stroke="#3d6fa6" stroke-width="1.1"/>\n'
          '<circle cx="6" cy="8" r="2.2" fill="#f2b705"/>\n'
          '<path d="M3,15 L8,10 L11,13 L14,9 L17.5,15 Z" fill="#4caf50" stroke="#2e7d32" stroke-width="0.7"/>\n')
DESKTOP = ('<rect x="1.5" y="3" width="17" height="11" rx="1" fill="#3d6fa6" stroke="#24466e" stroke-width="1.1"/>\n'
           '<rect x="3.5" y="5" width="6" height="4" fill="#ffffff"/><rect x="10.5" y="5" width="6" height="7" '
           'fill="#dce9f7"/>\n'
           '<path d="M7,17.5 H13 M10,14 V17.5" stroke="#24466e" stroke-width="1.4"/>\n')
REPORT = sheet('<path d="M5,6 H15 M5,9 H15 M5,12 H12" stroke="#5a6b7d" stroke-width="1"/>\n'
               '<rect x="11" y="12.5" width="5" height="4" fill="#d0312d"/>\n')
EXPDEF = sheet('<path d="M5,6 H13 M5,9 H11" stroke="#5a6b7d" stroke-width="1"/>\n'
               '<path d="M7,14 H15 M12.5,11.5 L15.5,14 L12.5,16.5" fill="none" stroke="#2e7d32" '
               'stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>\n')
QUESTION = ('<circle cx="10" cy="10" r="8.5" fill="#f0f0f0" stroke="#7a7a7a" stroke-width="1.1"/>\n'
            '<path d="M7.2,7.6 A2.9,2.9 0 1 1 10.8,10.4 Q10,10.9 10,12.2" fill="none" stroke="#1f5fbf" '
            'stroke-width="1.8" stroke-linecap="round"/>\n'
            '<circle cx="10" cy="15" r="1.15" fill="#1f5fbf"/>\n')

GLYPHS = {
    'TREEVIEW_FOLDERY_C': folder('#f4c542', '#a67c00', False),
    'TREEVIEW_FOLDERY_O': folder('#f4c542', '#a67c00', True),
    'TREEVIEW_FOLDERGR_C': folder('#9fb8a0', '#4f6b50', False),
    'TREEVIEW_FOLDERGR_O': folder('#9fb8a0', '#4f6b50', True),
    'TREEVIEW_TABLE': TABLE,
    'TREEVIEW_GRAPH': GRAPH,
    'TREEVIEW_VISUAL': VISUAL,
    'TREEVIEW_DESKTOP': DESKTOP,
    'TREEVIEW_REPORT': REPORT,
    'TREEVIEW_EXPDEF': EXPDEF,
    'TREEVIEW_QUESTION': QUESTION,
}


def main():
    for name, body in GLYPHS.items():
        for size in (16, 20):
            with open(os.path.join(HERE, f'{name}_{size}x{size}.svg'), 'w') as f:
                f.write(svg(size, body))


if __name__ == '__main__':
    main()
