#!/usr/bin/env python3
"""Writes the explorer's connection, terminal and device glyphs as SVG files beside itself.

Each glyph comes at the two item sizes of the explorer, 16 and 20 pixels, as NAME_16x16.svg and
NAME_20x20.svg (the image cache looks for the sized file first). Connections: a plug whose body
colour tells the state (grey idle, green ready, red failed), a padlock for a ready but locked
connection, and two animation phases (_L, _R) of an orange plug (connecting) and a blue one
(loading). Terminals: a housing with a green (on) or dark (off) display. Devices: a circuit board,
green, with a "B" mark (BOARDB) or grey (BOARDGRAY).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(size, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 20 20">\n'
            f'{body}</svg>\n')


def plug(body, edge, phase=None):
    """A mains plug seen from the side, pins to the right; a phase moves a spark left or right."""
    parts = [f'<rect x="2" y="5" width="10" height="10" rx="2" fill="{body}" stroke="{edge}" stroke-width="1.2"/>\n',
             '<path d="M12,8 H17 M12,12 H17" stroke="#606060" stroke-width="1.6" stroke-linecap="round"/>\n',
             f'<path d="M2,10 H0.5" stroke="{edge}" stroke-width="1.6"/>\n']
    if phase is not None:
        cx = 5 if phase == 'L' else 9
        parts.append(f'<circle cx="{cx}" cy="10" r="2" fill="#ffffff" fill-opacity="0.9"/>\n')
    return ''.join(parts)


def padlock():
    return ('<rect x="4" y="9" width="12" height="9" rx="1.5" fill="#c9a227" stroke="#7a5f10" stroke-width="1.2"/>\n'
            '<path d="M6.5,9 V6.5 A3.5,3.5 0 0 1 13.5,6.5 V9" fill="none" stroke="#7a5f10" stroke-width="1.6"/>\n'
            '<circle cx="10" cy="13.5" r="1.3" fill="#4a3a08"/>\n')


def terminal(display):
    return ('<rect x="3" y="2" width="14" height="16" rx="2" fill="#d8d8d8" stroke="#6e6e6e" stroke-width="1.2"/>\n'
            f'<rect x="5" y="4" width="10" height="6" fill="{display}" stroke="#555555" stroke-width="0.6"/>\n'
            '<circle cx="7" cy="14" r="1.2" fill="#8a8a8a"/><circle cx="10" cy="14" r="1.2" fill="#8a8a8a"/>'
            '<circle cx="13" cy="14" r="1.2" fill="#8a8a8a"/>\n')


def board(fill, edge, mark=False):
    body = (f'<rect x="2" y="4" width="16" height="12" rx="1.5" fill="{fill}" stroke="{edge}" stroke-width="1.2"/>\n'
            '<rect x="7" y="7" width="6" height="6" fill="#333333"/>\n'
            '<path d="M8,7 V5.5 M10,7 V5.5 M12,7 V5.5 M8,13 V14.5 M10,13 V14.5 M12,13 V14.5" '
            'stroke="#d4af37" stroke-width="0.9"/>\n')
    if mark:
        body += ('<circle cx="15.5" cy="15.5" r="4" fill="#1f5fbf" stroke="#ffffff" stroke-width="0.8"/>\n'
                 '<path d="M14.2,13.4 V17.6 H15.9 A1.05,1.05 0 0 0 15.9,15.5 H14.2 M14.2,15.5 H15.7 A1.05,1.05 0 0 0 '
                 '15.7,13.4 H14.2" fill="none" stroke="#ffffff" stroke-width="0.8"/>\n')
    return body


GLYPHS = {
    'TREEVIEW_CONNECTGRAY': plug('#a8a8a8', '#6a6a6a'),
    'TREEVIEW_CONNECTGREEN': plug('#3cb371', '#1e6e3a'),
    'TREEVIEW_CONNECTRED': plug('#e03a2f', '#8a1a12'),
    'TREEVIEW_CONNECTLOCKED': padlock(),
    'TREEVIEW_CONNECTORANGE_L': plug('#f39c12', '#9a5a00', 'L'),
    'TREEVIEW_CONNECTORANGE_R': plug('#f39c12', '#9a5a00', 'R'),
    'TREEVIEW_CONNECT_L': plug('#3a7bd5', '#1c3f73', 'L'),
    'TREEVIEW_CONNECT_R': plug('#3a7bd5', '#1c3f73', 'R'),
    'TREEVIEW_TERMINAL_ON': terminal('#3cb371'),
    'TREEVIEW_TERMINAL_OFF': terminal('#404040'),
    'TREEVIEW_BOARD': board('#2e8b57', '#1e5e3a'),
    'TREEVIEW_BOARDB': board('#2e8b57', '#1e5e3a', True),
    'TREEVIEW_BOARDGRAY': board('#b0b0b0', '#707070'),
}

if __name__ == '__main__':
    for name, body in GLYPHS.items():
        for size in (16, 20):
            with open(os.path.join(HERE, f'{name}_{size}x{size}.svg'), 'w') as out:
                out.write(svg(size, body))
