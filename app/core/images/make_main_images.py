#!/usr/bin/env python3
"""Writes the main window's pictures as SVG files beside itself.

SPLASH_LOGO (611 x 344): the start-up picture. BELL_ANIMATION_BIG/_SMALL: strips of 7 square
frames (140 x 20, 112 x 16) of a swinging bell. ALARM_GLYPS / CHATALERT_GLYPS: status-bar strips
of 16 x 16 states. Single glyphs: LOGOFF_GLYPH, USERGRAY_GLYPH, USERGREEN_GLYPH, SEARCHDOWN,
SEARCHUP, CONFIGPAN_CLOSE(_HOT), MAINKEYBOARD, MENUGLYPH_ALARMS, MENUGLYPH_CHATMESSAGES.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def write(name, text):
    with open(os.path.join(HERE, name + '.svg'), 'w') as f:
        f.write(text)


def bell(x, size, angle, fill='#f2b705'):
    s = size / 20
    cx, top = x + 10 * s, 3 * s
    body = (f'M{cx - 6 * s:.2f},{15 * s:.2f} Q{cx - 6 * s:.2f},{top + 2 * s:.2f} {cx:.2f},{top + 1 * s:.2f} '
            f'Q{cx + 6 * s:.2f},{top + 2 * s:.2f} {cx + 6 * s:.2f},{15 * s:.2f} L{cx + 8 * s:.2f},{16.5 * s:.2f} '
            f'L{cx - 8 * s:.2f},{16.5 * s:.2f} Z')
    return (f'<g transform="rotate({angle:.1f} {cx:.2f} {top:.2f})">'
            f'<path d="{body}" fill="{fill}" stroke="#7a5a00" stroke-width="{0.8 * s:.2f}"/>'
            f'<circle cx="{cx:.2f}" cy="{18 * s:.2f}" r="{1.6 * s:.2f}" fill="#7a5a00"/></g>\n')


def bell_strip(size):
    frames = ''.join(bell(i * size, size, 25 * math.sin(2 * math.pi * i / 7)) for i in range(7))
    return svg(7 * size, size, frames)


def splash():
    body = ('<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#dfe9c8"/></linearGradient></defs>\n'
            '<rect width="611" height="344" fill="url(#g)"/>\n'
            '<rect y="262" width="611" height="82" fill="#92c01f"/>\n'
            '<path d="M0,262 C150,230 450,292 611,250 L611,262 Z" fill="#7aa416"/>\n'
            '<g transform="translate(64,70)"><circle cx="60" cy="60" r="56" fill="none" stroke="#92c01f" stroke-width="10"/>'
            '<path d="M30,80 Q60,10 90,80" fill="none" stroke="#637277" stroke-width="9" stroke-linecap="round"/>'
            '<circle cx="60" cy="86" r="9" fill="#637277"/></g>\n'
            '<text x="210" y="140" font-family="Arial" font-size="46" font-weight="bold" fill="#637277">ZurArovo</text>\n'
            '<text x="212" y="178" font-family="Arial" font-size="22" fill="#92c01f">SCADA Viewer</text>\n')
    return svg(611, 344, body)


def user(color):
    return svg(16, 16, f'<circle cx="8" cy="5" r="3.5" fill="{color}"/>'
                       f'<path d="M1.5,15 Q1.5,9 8,9 Q14.5,9 14.5,15 Z" fill="{color}"/>\n')


def arrow(down):
    d = 'M3,6 L8,11 L13,6' if down else 'M3,10 L8,5 L13,10'
    return svg(16, 16, f'<path d="{d}" fill="none" stroke="#637277" stroke-width="2" stroke-linecap="round"/>\n')


def close_cross(color):
    return svg(16, 16, f'<path d="M4,4 L12,12 M12,4 L4,12" stroke="{color}" stroke-width="2" stroke-linecap="round"/>\n')


def envelope(x, fill, mark):
    extra = f'<circle cx="{x + 12.5}" cy="3.5" r="3" fill="#e02020"/>' if mark else ''
    return (f'<rect x="{x + 1.5}" y="4.5" width="13" height="9" fill="{fill}" stroke="#637277"/>'
            f'<path d="M{x + 1.5},4.5 L{x + 8},10 L{x + 14.5},4.5" fill="none" stroke="#637277"/>{extra}\n')


def main():
    write('SPLASH_LOGO', splash())
    write('BELL_ANIMATION_BIG', bell_strip(20))
    write('BELL_ANIMATION_SMALL', bell_strip(16))
    # no alarm, two blink states, active alarm
    states = [bell(0, 16, 0, '#c8c8c8'), bell(16, 16, -15), bell(32, 16, 15), bell(48, 16, 0, '#e02020')]
    write('ALARM_GLYPS', svg(64, 16, ''.join(states)))
    write('CHATALERT_GLYPS', svg(48, 16, envelope(0, '#ffffff', False) + envelope(16, '#fff4a0', True)
                                 + envelope(32, '#e8e8e8', False)))
    write('LOGOFF_GLYPH', svg(16, 16, '<path d="M10,3 L3,3 L3,13 L10,13" fill="none" stroke="#637277" stroke-width="1.6"/>'
                                      '<path d="M7,8 L14,8 M11,5 L14,8 L11,11" fill="none" stroke="#e02020" stroke-width="1.6"/>\n'))
    write('USERGRAY_GLYPH', user('#9a9a9a'))
    write('USERGREEN_GLYPH', user('#5aa02c'))
    write('SEARCHDOWN', arrow(True))
    write('SEARCHUP', arrow(False))
    write('CONFIGPAN_CLOSE', close_cross('#637277'))
    write('CONFIGPAN_CLOSE_HOT', close_cross('#e02020'))
    keys = ''.join(f'<rect x="{3 + 5 * c}" y="{5 + 5 * r}" width="4" height="4" fill="#ffffff"/>'
                   for r in range(2) for c in range(5))
    write('MAINKEYBOARD', svg(32, 24, f'<rect x="1" y="3" width="30" height="18" rx="2" fill="#637277"/>{keys}'
                                      '<rect x="8" y="15" width="16" height="4" fill="#ffffff"/>\n'))
    write('MENUGLYPH_ALARMS', svg(24, 24, bell(2, 20, 0, '#ffffff')))
    write('MENUGLYPH_CHATMESSAGES', svg(24, 24, '<path d="M3,4 L21,4 L21,16 L10,16 L5,20 L6,16 L3,16 Z" fill="#ffffff"/>\n'))


if __name__ == '__main__':
    main()
