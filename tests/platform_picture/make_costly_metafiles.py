#!/usr/bin/env python3
"""Writes pictures that cost a careless reader much time or memory, one file per kind of cost.

    make_costly_metafiles.py <folder> [--small]

Full size (the default) they serve to measure a decode; with --small each keeps its shape in a
few kilobytes, as the fuzzer's seed corpus holds them.
"""
import random
import struct
import sys
import zlib
from pathlib import Path

SIDE = 4096  # pixels the pictures claim on each side at 96 pixels per inch


def u16(v):
    return struct.pack('<H', v & 0xFFFF)


def s16(v):
    return struct.pack('<h', v)


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def s32(v):
    return struct.pack('<i', v)


# ---- EMF ------------------------------------------------------------------------------------

def emf_record(kind, body):
    body += b'\0' * (-len(body) % 4)
    return u32(kind) + u32(8 + len(body)) + body


def emf(records, side=SIDE):
    """An EMF of `side` x `side` pixels on a 96 dpi reference device, drawing in its pixels."""
    records = list(records) + [emf_record(14, u32(0) + u32(16) + u32(20))]
    body = b''.join(records)
    frame = round(side * 2540 / 96)
    header = (u32(1) + u32(88) + s32(0) * 2 + s32(side - 1) * 2 + s32(0) * 2 + s32(frame) * 2 +
              u32(0x464D4520) + u32(0x10000) + u32(88 + len(body)) + u32(len(records) + 1) +
              u16(16) + u16(0) + u32(0) * 3 + s32(960) + s32(960) + s32(254) + s32(254))
    return header + body


def points16(count, rng):
    return b''.join(s16(rng.randrange(SIDE)) + s16(rng.randrange(SIDE)) for _ in range(count))


def clip_region(count):
    """A region record whose data size is below its own 32-byte header, claiming `count` rectangles."""
    rgn_and = 1
    return emf([emf_record(75, u32(16) + u32(rgn_and) + u32(32) + u32(1) + u32(count) + u32(0))])


def rle_bitmaps(count):
    """Bitmaps of 8192 x 4096 pixels run-length coded in two bytes, each stretched over the picture."""
    info = (u32(40) + s32(8192) + s32(4096) + u16(1) + u16(8) + u32(1) + u32(2) + s32(0) * 2 + u32(1) + u32(0) +
            u32(0x00FF0000))
    bits = b'\0\1'  # end of bitmap
    record = emf_record(81, s32(0) * 4 + s32(0) * 2 + s32(0) * 2 + s32(8192) + s32(4096) +
                        u32(80) + u32(len(info)) + u32(80 + len(info)) + u32(len(bits)) + u32(0) +
                        u32(0x00CC0020) + s32(SIDE) + s32(SIDE) + info + bits)
    return emf([record] * count)


def polygons(count, points, dashed, rng):
    """Polygons of random points all over the picture, drawn with a thin (dashed) pen."""
    ps_dash = 1
    records = [emf_record(38, u32(1) + u32(ps_dash if dashed else 0) + s32(0) + s32(0) + u32(0)),
               emf_record(37, u32(1))]
    for _ in range(count):
        records.append(emf_record(86, s32(0) * 4 + u32(points) + points16(points, rng)))
    return emf(records)


def glyphs(records, per_record):
    """Lines of text at the largest font a record can ask for."""
    face = 'Liberation Sans'.encode('utf-16-le').ljust(64, b'\0')
    font = emf_record(82, u32(1) + s32(-0x7FFFFFFF) + s32(0) * 3 + s32(400) + b'\0' * 8 + face)
    text = ('W' * per_record).encode('utf-16-le')
    line = emf_record(84, s32(0) * 4 + u32(1) + struct.pack('<ff', 1, 1) + s32(0) + s32(SIDE // 2) +
                      u32(per_record) + u32(76) + u32(0) + s32(0) * 4 + u32(0) + text)
    return emf([font, emf_record(37, u32(1))] + [line] * records)


def rectangles(count, brush_style, hatch=0):
    """Rectangles over the whole picture, filled with a solid (0) or hatched (2) brush."""
    records = [emf_record(39, u32(1) + u32(brush_style) + u32(0x00336699) + u32(hatch)), emf_record(37, u32(1))]
    records += [emf_record(43, s32(0) + s32(0) + s32(SIDE) + s32(SIDE))] * count
    return emf(records)


def rotated_clips(count):
    """Clip rectangles intersected under a turned world transform, each making a clip path."""
    turn = emf_record(35, struct.pack('<6f', 0.8, 0.6, -0.6, 0.8, 2000, 0))
    clip = emf_record(30, s32(-SIDE) + s32(-SIDE) + s32(2 * SIDE) + s32(2 * SIDE))
    fill = emf_record(43, s32(0) + s32(0) + s32(SIDE) + s32(SIDE))
    return emf([turn] + [clip, fill] * count)


def wide_polyline(points, rng):
    """A polyline with a pen as wide as the picture."""
    records = [emf_record(38, u32(1) + u32(0) + s32(SIDE) + s32(0) + u32(0)), emf_record(37, u32(1)),
               emf_record(87, s32(0) * 4 + u32(points) + points16(points, rng))]
    return emf(records)


def clip_region_fills(clips, fills, rng):
    """A clip region of `clips` small rectangles, then `fills` small rectangles drawn through it."""
    rgn_copy = 5
    rects = b''.join(s32(x) + s32(y) + s32(x + 3) + s32(y + 3)
                     for x, y in ((rng.randrange(SIDE), rng.randrange(SIDE)) for _ in range(clips)))
    header = u32(32) + u32(1) + u32(clips) + u32(len(rects)) + s32(0) * 2 + s32(SIDE) * 2
    region = emf_record(75, u32(len(header) + len(rects)) + u32(rgn_copy) + header + rects)
    records = [region, emf_record(39, u32(1) + u32(0) + u32(0x00336699) + u32(0)), emf_record(37, u32(1))]
    for _ in range(fills):
        x, y = rng.randrange(SIDE), rng.randrange(SIDE)
        records.append(emf_record(43, s32(x) + s32(y) + s32(x + 6) + s32(y + 6)))
    return emf(records)


def column_region(columns):
    """Region data of `columns` one-pixel columns across the whole height."""
    step = SIDE // columns
    rects = b''.join(s32(x * step) + s32(0) + s32(x * step + 1) + s32(SIDE) for x in range(columns))
    return u32(32) + u32(1) + u32(columns) + u32(len(rects)) + s32(0) * 2 + s32(SIDE) * 2 + rects


def column_clip_fills(columns, fills):
    """A clip region of `columns` one-pixel columns across the whole height, then `fills` rectangles
    over the whole picture through it."""
    rgn_copy = 5
    data = column_region(columns)
    region = emf_record(75, u32(len(data)) + u32(rgn_copy) + data)
    records = [region, emf_record(39, u32(1) + u32(0) + u32(0x00336699) + u32(0)), emf_record(37, u32(1))]
    records += [emf_record(43, s32(0) + s32(0) + s32(SIDE) + s32(SIDE))] * fills
    return emf(records)


def column_region_paint(columns):
    """The same region of columns painted with a solid brush."""
    data = column_region(columns)
    return emf([emf_record(39, u32(1) + u32(0) + u32(0x00336699) + u32(0)), emf_record(37, u32(1)),
                emf_record(74, s32(0) * 4 + u32(len(data)) + data)])


# ---- PNG ------------------------------------------------------------------------------------

def png(width, height, bit_depth, colour_type, row):
    """A PNG whose every row is `row` (filter byte included)."""
    def chunk(kind, body):
        return u32be(len(body)) + kind + body + u32be(zlib.crc32(kind + body))
    header = u32be(width) + u32be(height) + bytes([bit_depth, colour_type, 0, 0, 0])
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(row * height, 9)) + chunk(b'IEND', b''))


def u32be(v):
    return struct.pack('>I', v & 0xFFFFFFFF)


def large_raster(side):
    """A flat grey picture of `side` x `side` pixels that compresses to little."""
    return png(side, side, 8, 0, b'\0' + b'\xe0' * side)


def one_bit_raster(side):
    """A 1-bit picture of `side` x `side` pixels in stripes."""
    return png(side, side, 1, 0, b'\0' + b'\xaa' * ((side + 7) // 8))


def padded_blob(size):
    """A small picture followed by zeros up to `size` bytes."""
    small = large_raster(16)
    return small + b'\0' * (size - len(small))


def magnified_blits(count, magnification):
    """An anisotropic mapping that makes a logical unit `magnification` device pixels, then blits of a
    2 x 2 bitmap over the whole picture."""
    mm_anisotropic = 8
    info = u32(40) + s32(2) + s32(2) + u16(1) + u16(24) + u32(0) + u32(16) + s32(0) * 2 + u32(0) * 2
    bits = b'\xff\x00\x00\x00\xff\x00\0\0' + b'\x00\x00\xff\xff\xff\xff\0\0'
    side = SIDE // magnification + 1
    blit = emf_record(81, s32(0) * 4 + s32(0) * 2 + s32(0) * 2 + s32(2) + s32(2) +
                      u32(80) + u32(len(info)) + u32(80 + len(info)) + u32(len(bits)) + u32(0) +
                      u32(0x00CC0020) + s32(side) + s32(side) + info + bits)
    records = [emf_record(17, u32(mm_anisotropic)), emf_record(9, s32(1) + s32(1)),
               emf_record(11, s32(magnification) + s32(magnification))]
    return emf(records + [blit] * count)


def swinging_glyphs(records, per_record, swing, side=256):
    """Glyph runs on a small picture whose advances swing back and forth by `swing` units."""
    face = 'Liberation Sans'.encode('utf-16-le').ljust(64, b'\0')
    font = emf_record(82, u32(1) + s32(-24) + s32(0) * 3 + s32(400) + b'\0' * 8 + face)
    text = ('W' * per_record).encode('utf-16-le')
    advances = b''.join(s32(swing if i % 2 == 0 else -swing) for i in range(per_record))
    dx_offset = 76 + len(text) + (-len(text) % 4)
    line = emf_record(84, s32(0) * 4 + u32(1) + struct.pack('<ff', 1, 1) + s32(side // 2) + s32(side // 2) +
                      u32(per_record) + u32(76) + u32(0) + s32(0) * 4 + u32(dx_offset) +
                      text + b'\0' * (-len(text) % 4) + advances)
    return emf([font, emf_record(37, u32(1))] + [line] * records, side)


def mixed_script_text(characters, side=1024):
    """One text record of `characters` UTF-16 units of many scripts, each letter with combining
    marks, on the program's own font: the shaping of the whole run is the cost."""
    face = 'Arial'.encode('utf-16-le').ljust(64, b'\0')
    font = emf_record(82, u32(1) + s32(-16) + s32(0) * 3 + s32(400) + b'\0' * 8 + face)
    clusters = ['a\u0301\u0323', '\u0431\u0306', '\u05d1\u05bc\u05b8', '\u0628\u064e\u0651',
                '\u0915\u093f\u0902', '\u0e01\u0e34\u0e48', '\u10d0', '\u4e2d', '\u3042\u3099',
                '\u0f40\u0f7a\u0f7e', '\u1100\u1161\u11a8', 'e\u0300\u0308\u0342']
    text = ''
    i = 0
    while len(text) < characters:
        text += clusters[i % len(clusters)]
        i += 1
    data = text[:characters].encode('utf-16-le')
    line = emf_record(84, s32(0) * 4 + u32(1) + struct.pack('<ff', 1, 1) + s32(8) + s32(side // 2) +
                      u32(characters) + u32(76) + u32(0) + s32(0) * 4 + u32(0) + data)
    return emf([font, emf_record(37, u32(1)), line], side)


def wide_pen_joins(records, segments, width, rng, curves=False):
    """Polylines (or Bezier curves) of many short segments drawn with a wide geometric pen with round
    joins."""
    ps_geometric_round = 0x00010000
    pen = emf_record(95, u32(1) + u32(0) * 4 + u32(ps_geometric_round) + u32(width) + u32(0) + u32(0x00204080) +
                     u32(0) + u32(0))
    out = [pen, emf_record(37, u32(1))]
    for _ in range(records):
        x, y = rng.randrange(SIDE), rng.randrange(SIDE)
        points = b''
        for i in range(segments):
            points += s16(x + (i % 2) * 3) + s16(y + (i // 2 % 2) * 3)
        out.append(emf_record(85 if curves else 87, s32(0) * 4 + u32(segments) + points))
    return emf(out)


# ---- WMF ------------------------------------------------------------------------------------

def wmf(records, objects):
    """A placeable WMF of SIDE x SIDE units at 96 units per inch with room for `objects` objects."""
    records = list(records) + [u32(3) + u16(0)]
    body = b''.join(records)
    placeable = b'\xD7\xCD\xC6\x9A' + u16(0) + s16(0) * 2 + s16(SIDE) * 2 + u16(96) + u32(0)
    checksum = 0
    for i in range(0, 20, 2):
        checksum ^= struct.unpack_from('<H', placeable, i)[0]
    placeable += u16(checksum)
    largest = max(len(r) for r in records) // 2
    header = u16(1) + u16(9) + u16(0x300) + u32(9 + len(body) // 2) + u16(objects) + u32(largest) + u16(0)
    return placeable + header + body


def lines(count, rng):
    """Short lines, each a record of its own."""
    records = []
    x = y = SIDE // 2
    for _ in range(count):
        x = min(max(x + rng.randrange(-8, 9), 0), SIDE)
        y = min(max(y + rng.randrange(-8, 9), 0), SIDE)
        records.append(u32(5) + u16(0x0213) + s16(y) + s16(x))
    return wmf(records, 1)


def object_table(first, more):
    """`first` pens filling the object table, then `more` that find it full."""
    pen = u32(8) + u16(0x02FA) + u16(0) + s16(0) + s16(0) + u32(0)
    return wmf([pen] * (first + more), first)


def nested_clips(count):
    """A few pixels' clip intersected, the state saved, intersected again and restored, over and over."""
    clip = u32(7) + u16(0x0416) + s16(4) + s16(4) + s16(1) + s16(1)
    save = u32(3) + u16(0x001E)
    restore = u32(4) + u16(0x0127) + s16(-1)
    return wmf([clip, save, clip, restore] * count, 1)


# ---------------------------------------------------------------------------------------------

def files(small):
    rng = random.Random(160)
    if small:
        return {
            'clip-region-wrap.emf': clip_region(0x0FFFFFFF),
            'object-table-full.wmf': object_table(1000, 1000),
            'rle-bitmaps.emf': rle_bitmaps(20),
            'dashed-polygons.emf': polygons(4, 1000, True, rng),
            'giant-polygon.emf': polygons(1, 8000, False, rng),
            'glyphs-largest-font.emf': glyphs(10, 500),
            'clip-region-fills.emf': clip_region_fills(200, 400, rng),
            'magnified-blits.emf': magnified_blits(60, 32767),
            'nested-clips.wmf': nested_clips(200),
            'swinging-glyphs.emf': swinging_glyphs(4, 200, 30000),
            'mixed-script-text.emf': mixed_script_text(2_000),
            'wide-pen-joins.emf': wide_pen_joins(4, 400, 400, rng),
            'wide-pen-curves.emf': wide_pen_joins(4, 400, 400, rng, curves=True),
            'column-clip-fills.emf': column_clip_fills(1_500, 25),
            'column-region-paint.emf': column_region_paint(1_500),
        }
    return {
        'clip-region-wrap.emf': clip_region(20_000_000),
        'object-table-full.wmf': object_table(65535, 60000),
        'rle-bitmaps.emf': rle_bitmaps(300),
        'dashed-polygons.emf': polygons(60, 16000, True, rng),
        'giant-polygon.emf': polygons(1, 1_000_000, False, rng),
        'glyphs-largest-font.emf': glyphs(200, 1000),
        # Further kinds of cost, each all a file holds.
        'many-lines.wmf': lines(1_600_000, rng),
        'solid-fills.emf': rectangles(100_000, 0),
        'hatched-fills.emf': rectangles(100_000, 2, 5),
        'turned-clips.emf': rotated_clips(100_000),
        'wide-polyline.emf': wide_polyline(100_000, rng),
        # Kinds that cost far more than what they cover.
        'clip-region-fills.emf': clip_region_fills(20_000, 200_000, rng),
        'magnified-blits.emf': magnified_blits(20_000, 32767),
        'nested-clips.wmf': nested_clips(100_000),
        'swinging-glyphs.emf': swinging_glyphs(2_000, 1_000, 30000),
        'wide-pen-joins.emf': wide_pen_joins(200, 8_000, 400, rng),
        'wide-pen-curves.emf': wide_pen_joins(200, 7_999, 400, rng, curves=True),
        # One record that costs more than the deadline between records can see.
        'column-clip-fills.emf': column_clip_fills(1_500, 25),
        'column-region-paint.emf': column_region_paint(1_500),
        'long-swinging-runs.emf': swinging_glyphs(60, 2_000, 30000),
        'mixed-script-text.emf': mixed_script_text(230_000),
        # Rasters whose memory follows the file's claim, not what is shown.
        'large-background.png': large_raster(5_700),
        'one-bit-background.png': one_bit_raster(20_000),
        'padded-blob.png': padded_blob(150 * 1024 * 1024),
    }


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in files('--small' in sys.argv[2:]).items():
        (folder / name).write_bytes(data)
        print(f'{name}: {len(data)} bytes')


if __name__ == '__main__':
    main()
