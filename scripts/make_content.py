#!/usr/bin/env python3
"""Writes Crumbala's packaged content and checks it.

Outputs (relative to the repository root):
  resources/Strips/Block_NN.xml   one strip template per design
  resources/Table/tb_stage.xml    levels 1..40 and the weekly stages 200..206
  resources/Table/tb_char.xml     the ball characters

Usage:
  python3 scripts/make_content.py            write the files, then check them
  python3 scripts/make_content.py --verify   only check that the files on disk match
  python3 scripts/make_content.py --preview /tmp/crumbala_preview
                                             also draw every strip and stage as PNG

Strip coordinates are strip-local: x -2.5..2.5, y 0 (top) down to -4 (bottom).
Designs are written on a clean grid and every tile is then shrunk by CLEARANCE
on all sides, so neighbours start 0.025 apart: more than the two 0.01 collision
skins Box2D 2.4 puts round polygons, so stacks start without contact and sleep.
Only the standard library is used, and the output is byte-for-byte repeatable.
"""

import argparse
import functools
import math
import os
import struct
import sys
import zlib
from itertools import combinations

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

HALF_WIDTH = 2.5
STRIP_HEIGHT = 4.0
CLEARANCE = 0.0125
MAX_TILES = 10
MAX_POINTS = 16
MIN_GAP = 0.0245          # measured gap between neighbours after rounding
TILE_MIN_WIDTH = 0.8
TILE_MAX_WIDTH = 2.5
BALL_RADIUS_PER_SIZE = 0.475
BALL_SIZES = (0.8, 1.2)   # smallest and largest ball size the table may use
MAX_TAPS = 4              # a strip must open for the largest ball within this many taps
TOP_GAP_MAX = 0.55        # widest open gap allowed in the top face of a stackable strip
SUPPORT_MARGIN = 0.05     # a resting tile's centroid must lie this far inside its support


# --------------------------------------------------------------------------
# Geometry helpers used by the designs

def rect(x0, y0, x1, y1):
    """Axis-aligned box, counter-clockwise from the bottom-left corner."""
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def mirror(poly):
    """Mirror image across x = 0, still counter-clockwise."""
    return [(-x, y) for (x, y) in reversed(poly)]


def arc(cx, cy, r, a0, a1, steps):
    """Points on a circle from angle a0 to a1 (degrees), endpoints excluded."""
    pts = []
    for i in range(1, steps):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def spans(edges):
    return list(zip(edges[:-1], edges[1:]))


def signed_area(poly):
    s = 0.0
    for i, (x0, y0) in enumerate(poly):
        x1, y1 = poly[(i + 1) % len(poly)]
        s += x0 * y1 - x1 * y0
    return s / 2.0


def centroid(poly):
    a = signed_area(poly)
    cx = cy = 0.0
    for i, (x0, y0) in enumerate(poly):
        x1, y1 = poly[(i + 1) % len(poly)]
        f = x0 * y1 - x1 * y0
        cx += (x0 + x1) * f
        cy += (y0 + y1) * f
    return cx / (6.0 * a), cy / (6.0 * a)


def inset(poly, d):
    """Moves every edge of a CCW polygon inwards by d (mitred corners)."""
    n = len(poly)
    lines = []
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length, dx / length          # left normal points inside
        lines.append(((x0 + nx * d, y0 + ny * d), (dx, dy)))
    out = []
    for i in range(n):
        (p, r), (q, s) = lines[i - 1], lines[i]
        cross = r[0] * s[1] - r[1] * s[0]
        if abs(cross) < 1e-12:
            out.append(q)
            continue
        t = ((q[0] - p[0]) * s[1] - (q[1] - p[1]) * s[0]) / cross
        out.append((p[0] + r[0] * t, p[1] + r[1] * t))
    return out


def fmt(v):
    s = f"{v:.4f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rounded(poly):
    return [(float(fmt(x)), float(fmt(y))) for (x, y) in poly]


# --------------------------------------------------------------------------
# Strip designs

class Strip:
    def __init__(self, number, title, comment, tiles, top_only=False):
        self.number = number
        self.name = f"Block_{number:02d}"
        self.title = title
        self.comment = comment
        self.nominal = tiles
        self.top_only = top_only      # open top face: may only be the first strip of a stage
        self.tiles = [rounded(inset(t, CLEARANCE)) for t in tiles]


def ramp_strip(number, title, y_left, y_right, comment):
    """Four columns cut by one straight ramp; covers above it, ramp tiles below."""
    def ramp(x):
        return y_left + (y_right - y_left) * (x + HALF_WIDTH) / (2 * HALF_WIDTH)
    cols = spans([-2.5, -1.25, 0.0, 1.25, 2.5])
    covers = [[(a, ramp(a)), (b, ramp(b)), (b, 0), (a, 0)] for a, b in cols]
    floors = [[(a, -4), (b, -4), (b, ramp(b)), (a, ramp(a))] for a, b in cols]
    return Strip(number, title, comment, covers + floors)


def design_bricks():
    cols = spans([-2.5, -1.25, 0.0, 1.25, 2.5])
    tiles = [rect(a, -2, b, 0) for a, b in cols] + [rect(a, -4, b, -2) for a, b in cols]
    return Strip(1, "Bricks", "Two rows of four bricks; the ball starts on the middle seam.",
                 tiles)


def design_staggered():
    h = 4.0 / 3.0
    wide = spans([-2.5, -0.625, 0.625, 2.5])
    four = spans([-2.5, -1.25, 0.0, 1.25, 2.5])
    tiles = ([rect(a, -h, b, 0) for a, b in wide]
             + [rect(a, -2 * h, b, -h) for a, b in four]
             + [rect(a, -4, b, -2 * h) for a, b in wide])
    return Strip(2, "Staggered", "Three courses laid in a running bond, so no seam runs "
                 "straight through.", tiles)


def design_funnel():
    wall_y, inner_y, c = -1.9, -2.65, 0.625
    top_y, mid_y = -1.3, -1.3
    tiles = [
        rect(-2.5, top_y, -c, 0),
        rect(-c, mid_y, c, 0),
        rect(c, top_y, 2.5, 0),
        [(-2.5, wall_y), (-c, inner_y), (-c, top_y), (-2.5, top_y)],
        rect(-c, inner_y, c, mid_y),
        mirror([(-2.5, wall_y), (-c, inner_y), (-c, top_y), (-2.5, top_y)]),
        [(-2.5, -4), (-c, -4), (-c, inner_y), (-2.5, wall_y)],
        rect(-c, -4, c, inner_y),
        mirror([(-2.5, -4), (-c, -4), (-c, inner_y), (-2.5, wall_y)]),
    ]
    return Strip(5, "Funnel", "Two floors slope down to a central column: a ball let in "
                 "at the side rolls to the middle.", tiles)


def design_slits():
    cols = [(-2.5, -7.0 / 6.0), (-2.0 / 3.0, 2.0 / 3.0), (7.0 / 6.0, 2.5)]
    tiles = [rect(a, -2, b, 0) for a, b in cols] + [rect(a, -4, b, -2) for a, b in cols]
    return Strip(6, "Slits", "Three columns with two open slits 0.5 wide: too narrow for "
                 "any ball, so a column must go.", tiles)


def design_pillars():
    pillars = [(-2.5, -1.5), (-0.5, 0.5), (1.5, 2.5)]
    tiles = ([rect(-2.5, -1, 0, 0), rect(0, -1, 2.5, 0)]
             + [rect(a, -2.5, b, -1) for a, b in pillars]
             + [rect(a, -4, b, -2.5) for a, b in pillars])
    return Strip(7, "Pillars", "Two lintels on three pillars; the bays between the pillars "
                 "are open air, 1.0 wide.", tiles)


def design_slab():
    tiles = [
        rect(-2.5, -2.5, -1.25, 0),
        rect(-1.25, -1.5, 0, 0),
        rect(0, -1.5, 1.25, 0),
        rect(1.25, -2.5, 2.5, 0),
        rect(-1.25, -2.5, 1.25, -1.5),
        rect(-2.5, -4, -0.75, -2.5),
        rect(0.75, -4, 2.5, -2.5),
    ]
    return Strip(8, "Slab", "A wide slab rests on the shoulders of two side blocks and "
                 "bridges an open bay 1.5 wide.", tiles)


def design_chevrons():
    c, drop, slope = 5.0 / 6.0, 0.75, 0.3

    def v(base, x):
        return base - drop + slope * abs(x)
    b1, b2 = -1.0, -2.25

    def side(lo, hi):
        """Left tile of a band between the V lines lo and hi (None = flat edge)."""
        bottom = [(-2.5, -4), (-c, -4)] if lo is None else [(-2.5, v(lo, 2.5)), (-c, v(lo, c))]
        top = [(-c, 0), (-2.5, 0)] if hi is None else [(-c, v(hi, c)), (-2.5, v(hi, 2.5))]
        return bottom + top

    def centre(lo, hi):
        bottom = ([(-c, -4), (c, -4)] if lo is None
                  else [(-c, v(lo, c)), (0, v(lo, 0)), (c, v(lo, c))])
        top = ([(c, 0), (-c, 0)] if hi is None
               else [(c, v(hi, c)), (0, v(hi, 0)), (-c, v(hi, c))])
        return bottom + top
    tiles = []
    for lo, hi in ((b1, None), (b2, b1), (None, b2)):
        tiles += [side(lo, hi), centre(lo, hi), mirror(side(lo, hi))]
    return Strip(9, "Chevrons", "Three courses of chevrons pointing down; every seam leads "
                 "back to the middle.", tiles)


def design_steps():
    cols = spans([-2.5, -1.25, 0.0, 1.25, 2.5])
    tread = [-1.0, -1.75, -2.5, -3.25]
    (a0, b0), (a1, b1), (a2, b2), (a3, b3) = cols
    tiles = [
        rect(a0, tread[0], b0, 0),
        rect(a1, tread[1], b1, 0),
        rect(a2, tread[2], b2, 0),
        rect(a3, -1.625, b3, 0),
        rect(a3, tread[3], b3, -1.625),
        rect(a0, -4, b0, tread[0]),
        rect(a1, -4, b1, tread[1]),
        rect(a2, -4, b2, tread[2]),
        rect(a3, -4, b3, tread[3]),
    ]
    return Strip(10, "Steps", "A staircase falling to the right, capped by blocks of "
                 "rising height.", tiles)


def design_arch():
    r, spring, leg = 0.55, -3.1, 1.25
    crown_top = -1.5
    half = ([(-leg, -4), (-r, -4), (-r, spring)]
            + arc(0, spring, r, 180, 90, 6)
            + [(0, spring + r), (0, crown_top), (-leg, crown_top)])
    tiles = [
        rect(-2.5, -2, -leg, 0),
        rect(-leg, crown_top, 0, 0),
        rect(0, crown_top, leg, 0),
        rect(leg, -2, 2.5, 0),
        rect(-2.5, -4, -leg, -2),
        half,
        mirror(half),
        rect(leg, -4, 2.5, -2),
    ]
    return Strip(11, "Arch", "Two concave halves meet at the crown of a round arch over "
                 "an open bay.", tiles)


def design_bowl():
    r, lip, spring, w = 0.7, -1.0, -2.3, 1.25
    bowl_arc = arc(0, spring, r, 0, -180, 8)
    bowl = ([(-w, -4), (w, -4), (w, lip), (r, lip), (r, spring)]
            + bowl_arc + [(-r, spring), (-r, lip), (-w, lip)])
    plug = [(-r, lip), (-r, spring)] + list(reversed(bowl_arc)) + [(r, spring), (r, lip)]
    tiles = [
        rect(-2.5, -2, -w, 0),
        rect(-w, lip, 0, 0),
        rect(0, lip, w, 0),
        rect(w, -2, 2.5, 0),
        plug,
        bowl,
        rect(-2.5, -4, -w, -2),
        rect(w, -4, 2.5, -2),
    ]
    return Strip(12, "Bowl", "A big U-shaped bowl holding a round plug; a ball that "
                 "drops in must break the bowl itself.", tiles)


def design_diamond():
    top, mid, bottom, w = -0.4, -2.0, -3.6, 1.25
    upper = [(-w, mid), (0, top), (0, 0), (-w, 0)]
    lower = [(-w, -4), (0, -4), (0, bottom), (-w, mid)]
    tiles = [
        rect(-2.5, mid, -w, 0),
        upper,
        mirror(upper),
        rect(w, mid, 2.5, 0),
        [(0, bottom), (w, mid), (0, top), (-w, mid)],
        rect(-2.5, -4, -w, mid),
        lower,
        mirror(lower),
        rect(w, -4, 2.5, mid),
    ]
    return Strip(13, "Diamond", "A diamond held in a cradle of four wedges, with a block "
                 "in each corner.", tiles)


def design_mixed():
    x_ramp, x_col = -1.0, 0.5
    tiles = [
        rect(-2.5, -1.2, x_ramp, 0),
        rect(x_ramp, -1.3, x_col, 0),
        rect(x_col, -2, 2.5, 0),
        [(-2.5, -2.0), (x_ramp, -2.8), (x_ramp, -1.2), (-2.5, -1.2)],
        rect(x_ramp, -2.6, x_col, -1.3),
        [(-2.5, -4), (x_ramp, -4), (x_ramp, -2.8), (-2.5, -2.0)],
        rect(x_ramp, -4, x_col, -2.6),
        rect(x_col, -4, 2.5, -2),
    ]
    return Strip(14, "Mixed", "A ramp on the left, a stack of three in the middle and two "
                 "big blocks on the right.", tiles)


def design_open_funnel():
    c = 0.625
    wedge = [(-2.5, -2), (-c, -2), (-c, -1.0), (-2.5, -0.25)]
    tiles = [
        wedge,
        rect(-c, -2.5, c, -1.0),
        mirror(wedge),
        rect(-2.5, -4, -c, -2),
        rect(-c, -4, c, -2.5),
        rect(c, -4, 2.5, -2),
    ]
    return Strip(15, "Hopper", "Open-topped: the upper face slopes down to the middle, so "
                 "balls that start apart roll together. Top of a stage only.", tiles,
                 top_only=True)


def all_strips():
    return [
        design_bricks(),
        design_staggered(),
        ramp_strip(3, "Ramp right", -1.0, -3.0,
                   "A ramp falling to the right under four covers; a ball on it rolls right."),
        ramp_strip(4, "Ramp left", -3.0, -1.0,
                   "A ramp falling to the left under four covers; a ball on it rolls left."),
        design_funnel(),
        design_slits(),
        design_pillars(),
        design_slab(),
        design_chevrons(),
        design_steps(),
        design_arch(),
        design_bowl(),
        design_diamond(),
        design_mixed(),
        design_open_funnel(),
    ]


# --------------------------------------------------------------------------
# Stage table

def balls(id1, size1, id2=0, size2=0.0):
    return (id1, size1, id2, size2)


ONE = balls(11, 1.0)

# level, strips top to bottom (block strings), goal centre nPosX, goal width nWidth, balls.
# The curve, in the fewest taps of a win that holds on three seeds (`crumbala-stages measure`):
# one strip and one ball first, then two strips; each new thing arrives on its own, on a level
# a little easier than the one before it (two balls at 10, glass at 11, stone at 14, bounce at
# 16, four strips at 21), and every few levels a breather (9, 11, 14, 18, 21, 26, 31, 36) takes
# a tap or more off before the climb goes on, up to 14 taps at the end. A new row's place is
# chosen by measuring it.
LEVELS = [
    (1, ["01"], 50, 100, ONE),
    (2, ["06"], 50, 90, balls(21, 1.0)),
    (3, ["07"], 50, 85, balls(13, 1.0)),
    (4, ["02"], 50, 95, balls(12, 1.0)),
    (5, ["03", "01"], 65, 80, balls(11, 1.0)),
    (6, ["05", "06"], 50, 75, balls(23, 1.0)),
    (7, ["01", "02"], 50, 90, ONE),
    (8, ["04", "02"], 35, 80, balls(31, 1.0)),
    (9, ["08", "01"], 50, 85, balls(22, 1.0)),                      # breather
    (10, ["11", "02"], 50, 72, balls(32, 1.0, 21, 1.0)),            # two balls
    (11, ["01", "03_G1_G2"], 62, 72, balls(13, 1.0, 22, 1.0)),      # glass
    (12, ["09", "04_G6"], 42, 70, balls(33, 1.0, 11, 1.0)),
    (13, ["12", "02_G4_G7"], 50, 68, balls(21, 1.1, 12, 0.9)),
    (14, ["03", "07_S5", "01"], 62, 66, balls(11, 1.0, 23, 1.0)),   # stone
    (15, ["11", "09_G1", "04_S2"], 36, 60, balls(12, 0.9, 33, 1.0)),
    (16, ["01_B1", "10", "03"], 65, 62, balls(11, 1.0, 32, 1.0)),   # bounce
    (17, ["03", "05", "01_S4"], 60, 52, balls(22, 1.0, 31, 1.0)),
    (18, ["06", "13_G4_S5", "03_B6"], 68, 56, balls(21, 1.0, 32, 1.0)),  # breather
    (19, ["12_B4", "01", "04"], 34, 57, balls(13, 1.0, 22, 0.9)),
    (20, ["14", "05_B4", "02_S0"], 55, 66, balls(23, 1.0, 21, 1.1)),
    (21, ["06", "03_G2", "11_B5", "01_S3"], 64, 48, balls(21, 0.9, 13, 0.9)),  # four strips
    (22, ["07", "11_S4", "04_G5", "01"], 36, 50, balls(13, 0.9, 21, 1.0)),
    (23, ["15", "08_G4", "06_S5"], 42, 70, balls(22, 1.0, 13, 1.0)),
    (24, ["13_B4", "04_S7", "07_G6", "01"], 30, 54, balls(32, 1.0, 11, 0.9)),
    (25, ["11", "09_G1", "04_S2", "01"], 36, 56, balls(12, 0.9, 33, 1.0)),
    (26, ["15", "01"], 50, 85, balls(11, 1.0, 12, 1.0)),             # breather
    (27, ["07", "11_S4", "04_G5", "02"], 36, 52, balls(13, 0.9, 21, 1.0)),
    (28, ["06", "03_G2", "11_B5", "02_S3"], 64, 47, balls(21, 0.9, 13, 0.9)),
    (29, ["15", "09_G1", "03_S7", "12_B5"], 58, 45, balls(22, 0.9, 31, 1.0)),
    (30, ["08", "04_S7_G4", "13_B6", "09"], 22, 43, balls(11, 0.85, 12, 0.9)),
    (31, ["14", "08_G0_G3", "03_B6", "07"], 80, 45, balls(32, 0.9, 11, 0.9)),  # breather
    (32, ["13_B4", "04_S7", "07_G6", "02"], 30, 52, balls(32, 1.0, 11, 0.9)),
    (33, ["09_B1", "04", "02_S5"], 30, 60, balls(33, 1.0, 12, 1.0)),
    (34, ["01_G0_G3", "03_B4", "13", "02_S3"], 66, 54, balls(11, 1.0, 32, 0.9)),
    (35, ["15", "09_G1", "03_S7", "02_B5"], 58, 48, balls(22, 0.9, 31, 1.0)),
    (36, ["01_G0_G3", "03_B4", "13", "06_S3"], 66, 56, balls(11, 1.0, 32, 0.9)),  # breather
    (37, ["10_B1", "03", "05_S6", "06_G4"], 62, 52, balls(33, 0.85, 21, 1.0)),
    (38, ["13", "03_G2_S4", "10_B5", "04_S7"], 36, 48, balls(12, 0.8, 33, 0.85)),
    (39, ["14_B1", "03_S4", "08", "01_G5"], 78, 48, balls(31, 0.9, 22, 1.0)),
    (40, ["01_S0_S3", "04_G5", "14", "02_B4"], 38, 45, balls(13, 0.9, 23, 0.9)),
]

LEVEL = {row[0]: row for row in LEVELS}

BALL_GAP = 1.4


@functools.lru_cache(maxsize=None)
def strips_by_number():
    """The strip designs by number, made once."""
    return {s.number: s for s in all_strips()}


# The ramps are each other's mirror image; every other strip that can be mirrored is its own.
MIRROR_STRIP = {3: 4, 4: 3}


def mirror_block(text, by_no):
    """The block string of a strip seen in a mirror: the mirrored strip, each material on the
    tile that lies where the mirror puts the original one."""
    parts = text.split("_")
    number = int(parts[0])
    src, dst = by_no[number], by_no[MIRROR_STRIP.get(number, number)]
    image = []  # the mirrored strip's tile where each tile of the strip goes
    for no, tile in enumerate(src.tiles):
        cx, cy = centroid(tile)
        match = [j for j, t in enumerate(dst.tiles)
                 if math.hypot(centroid(t)[0] + cx, centroid(t)[1] - cy) < 0.05]
        if not match:
            raise ValueError(f"{src.name} has no mirror image: nothing lies where its tile {no} would go")
        image.append(match[0])
    tokens = sorted((image[int(t[1:])], t[0]) for t in parts[1:])
    return "_".join([f"{dst.number:02d}"] + [f"{letter}{no}" for no, letter in tokens])


def mirrored(row, number):
    """Stage row `row` seen in a mirror, as stage `number`: strips, materials and goal mirrored,
    the balls trading places."""
    _, blocks, pos_x, width, (id1, size1, id2, size2) = row
    ball = (id2, size2, id1, size1) if id2 else (id1, size1, 0, 0.0)
    return (number, [mirror_block(b, strips_by_number()) for b in blocks], 100 - pos_x, width, ball)


# The weekly stages are at least as hard as level 30: some of the hardest levels seen in a
# mirror, and rows of their own.
WEEKLY = [
    mirrored(LEVEL[27], 200),
    mirrored(LEVEL[28], 201),
    mirrored(LEVEL[29], 202),
    mirrored(LEVEL[35], 203),
    (204, ["12_B1_B2", "04_S3", "05_G7", "01"], 32, 44, balls(33, 0.85, 21, 0.9)),
    (205, ["06_B1", "10_G4", "03_S7", "11_B0_B3"], 64, 42, balls(12, 0.8, 22, 0.85)),
    (206, ["15", "13_B1_B2", "04_G4_S3", "09_S8"], 20, 40, balls(31, 0.8, 13, 0.8)),
]

class Stage:
    def __init__(self, level, stage_id, rank_no, blocks, pos_x, width, ball):
        self.level = level
        self.stage_id = stage_id
        self.rank_no = rank_no
        self.blocks = list(blocks) + [""] * (4 - len(blocks))
        self.pos_x = pos_x
        self.width = width
        self.ball_id1, self.ball_size1, self.ball_id2, self.ball_size2 = ball

    @property
    def goal_x(self):
        return (self.pos_x - 50) / 50.0 * HALF_WIDTH

    @property
    def goal_half_width(self):
        return self.width / 100.0

    def ball_starts(self):
        """(x, size) of each ball, as the stage builder places them."""
        if self.ball_id2:
            return [(-BALL_GAP / 2, self.ball_size1), (BALL_GAP / 2, self.ball_size2)]
        return [(0.0, self.ball_size1)]

    def parsed_blocks(self):
        """[(strip number, {tile no: letter})] for the strips that are built."""
        out = []
        for text in self.blocks:
            if not text:
                break
            parts = text.split("_")
            mats = {}
            for token in parts[1:]:
                mats[int(token[1:])] = token[0]
            out.append((int(parts[0]), mats, parts))
        return out


def all_stages():
    stages = [Stage(lv, 1000 + lv, lv, b, px, w, bl) for lv, b, px, w, bl in LEVELS]
    stages += [Stage(lv, 2000 + lv, lv, b, px, w, bl) for lv, b, px, w, bl in WEEKLY]
    return stages


# --------------------------------------------------------------------------
# Characters

# id, name, force, angle, height, price, on sale
CHARACTERS = [
    (1, "Pebble", 100, 35, 1.0, 0, 0),
    (2, "Mossy", 105, 36, 1.0, 300, 1),
    (3, "Clink", 110, 34, 1.05, 600, 1),
    (4, "Burrow", 115, 38, 1.05, 900, 1),
    (5, "Puddle", 120, 33, 1.1, 1400, 1),
    (6, "Flint", 125, 40, 1.1, 2000, 1),
    (7, "Marlo", 130, 37, 1.15, 2800, 1),
    (8, "Quibble", 140, 42, 1.2, 3600, 1),
    (9, "Ember", 150, 39, 1.25, 4400, 1),
    (10, "Zephyrine", 160, 45, 1.3, 5000, 1),
]


# --------------------------------------------------------------------------
# XML writers

def xml_attr(value):
    return (str(value).replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def strip_xml(strip):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f'<Strip name="{strip.name}" title="{xml_attr(strip.title)}">',
             f"  <!-- {strip.comment} Generated by scripts/make_content.py. -->"]
    for no, tile in enumerate(strip.tiles):
        pts = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in tile)
        lines.append(f'  <Tile no="{no}" points="{pts}"/>')
    lines.append("</Strip>")
    return "\n".join(lines) + "\n"


def fmt_dec(v):
    """Decimal with one or two places: 1.0, 0.85, 0."""
    if not v:
        return "0"
    text = f"{v:.2f}"
    return text[:-1] if text.endswith("0") else text


def stage_xml(stages):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Generated by scripts/make_content.py; edit the definitions there. -->",
             "<Table>"]
    for s in stages:
        attrs = [("nLevel", s.level), ("nStageId", s.stage_id)]
        attrs += [(f"szBlock{i + 1}", s.blocks[i]) for i in range(4)]
        attrs += [("nPosX", s.pos_x), ("nWidth", s.width),
                  ("nBallId1", s.ball_id1), ("fBallSize1", fmt_dec(s.ball_size1)),
                  ("nBallId2", s.ball_id2), ("fBallSize2", fmt_dec(s.ball_size2)),
                  ("fBallGap", fmt_dec(BALL_GAP)), ("fWind", "0"), ("nRankNo", s.rank_no)]
        body = " ".join(f'{k}="{xml_attr(v)}"' for k, v in attrs)
        lines.append(f"  <Object {body}/>")
    lines.append("</Table>")
    return "\n".join(lines) + "\n"


def char_xml():
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             "<!-- Generated by scripts/make_content.py; edit the definitions there. -->",
             "<Table>"]
    for cid, name, force, angle, height, price, sell in CHARACTERS:
        lines.append(f'  <Object nID="{cid}" szName="{xml_attr(name)}" nForce="{force}" '
                     f'nAngle="{angle}" fHeight="{fmt_dec(height)}" '
                     f'szImage="char_{cid:02d}" nPrice="{price}" bSell="{sell}"/>')
    lines.append("</Table>")
    return "\n".join(lines) + "\n"


def outputs(strips, stages):
    files = {os.path.join("resources", "Strips", s.name + ".xml"): strip_xml(s) for s in strips}
    files[os.path.join("resources", "Table", "tb_stage.xml")] = stage_xml(stages)
    files[os.path.join("resources", "Table", "tb_char.xml")] = char_xml()
    return files


# --------------------------------------------------------------------------
# Polygon checks

def seg_intersect(p1, p2, q1, q2):
    """True when closed segments p1p2 and q1q2 share a point."""
    def orient(a, b, c):
        v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        return 0 if abs(v) < 1e-12 else (1 if v > 0 else -1)

    def on_seg(a, b, c):
        return (min(a[0], b[0]) - 1e-12 <= c[0] <= max(a[0], b[0]) + 1e-12
                and min(a[1], b[1]) - 1e-12 <= c[1] <= max(a[1], b[1]) + 1e-12)
    o1, o2 = orient(p1, p2, q1), orient(p1, p2, q2)
    o3, o4 = orient(q1, q2, p1), orient(q1, q2, p2)
    if o1 != o2 and o3 != o4:
        return True
    return ((o1 == 0 and on_seg(p1, p2, q1)) or (o2 == 0 and on_seg(p1, p2, q2))
            or (o3 == 0 and on_seg(q1, q2, p1)) or (o4 == 0 and on_seg(q1, q2, p2)))


def edges(poly):
    return [(poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly))]


def is_simple(poly):
    es = edges(poly)
    n = len(es)
    for i in range(n):
        for j in range(i + 1, n):
            if j == i + 1 or (i == 0 and j == n - 1):
                # Neighbouring edges share one vertex; they must not fold back.
                a, b = es[i], es[j]
                shared = a[1] if j == i + 1 else a[0]
                other_a = a[0] if j == i + 1 else a[1]
                other_b = b[1] if j == i + 1 else b[0]
                ux, uy = other_a[0] - shared[0], other_a[1] - shared[1]
                vx, vy = other_b[0] - shared[0], other_b[1] - shared[1]
                if abs(ux * vy - uy * vx) < 1e-12 and ux * vx + uy * vy > 0:
                    return False
                continue
            if seg_intersect(*es[i], *es[j]):
                return False
    return True


def point_in_poly(pt, poly):
    """Strictly inside (even-odd); points on the boundary count as outside."""
    x, y = pt
    for a, b in edges(poly):
        if point_seg_dist(pt, a, b) < 1e-9:
            return False
    inside = False
    for (x0, y0), (x1, y1) in edges(poly):
        if (y0 > y) != (y1 > y):
            xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if xc > x:
                inside = not inside
    return inside


def point_seg_dist(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def polys_overlap(pa, pb):
    for a in edges(pa):
        for b in edges(pb):
            if seg_intersect(*a, *b):
                return True
    return any(point_in_poly(p, pb) for p in pa) or any(point_in_poly(p, pa) for p in pb)


def poly_gap(pa, pb):
    d = min(point_seg_dist(p, *e) for p in pa for e in edges(pb))
    return min(d, min(point_seg_dist(p, *e) for p in pb for e in edges(pa)))


def interior_angle_ok(poly, min_deg=25.0):
    for i in range(len(poly)):
        a, b, c = poly[i - 1], poly[i], poly[(i + 1) % len(poly)]
        u = (a[0] - b[0], a[1] - b[1])
        v = (c[0] - b[0], c[1] - b[1])
        ang = math.degrees(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]))
        ang = ang % 360.0
        # Walking CCW, the interior angle at b is the turn from v round to u.
        interior = 360.0 - ang if ang else 360.0
        if interior < min_deg:
            return False
    return True


# --------------------------------------------------------------------------
# Passage checks on a grid of ball-centre positions (bitsets in Python ints)

class Grid:
    STEP = 0.04

    def __init__(self, height, radius):
        self.r = radius
        self.nx = int(round(2 * HALF_WIDTH / self.STEP))
        margin = int(math.ceil((radius + self.STEP) / self.STEP)) + 1
        self.y_top = margin * self.STEP                    # rows run from y_top downwards
        self.ny = int(round((height + self.y_top) / self.STEP)) + margin
        self.total = self.nx * self.ny
        row = (1 << self.nx) - 1
        self.not_left = 0       # cells that may receive from their left neighbour
        self.not_right = 0
        for iy in range(self.ny):
            self.not_left |= (row & ~1) << (iy * self.nx)
            self.not_right |= (row >> 1) << (iy * self.nx)
        self.all = (1 << self.total) - 1
        walls = 0
        for ix in range(self.nx):
            if abs(self.cx(ix)) > HALF_WIDTH - radius:
                walls |= self.column(ix)
        self.walls = walls

    def cx(self, ix):
        return -HALF_WIDTH + (ix + 0.5) * self.STEP

    def cy(self, iy):
        return self.y_top - (iy + 0.5) * self.STEP

    def column(self, ix):
        m = 0
        for iy in range(self.ny):
            m |= 1 << (iy * self.nx + ix)
        return m

    def row_mask(self, iy, x0, x1):
        """Cells of row iy whose centre x lies strictly between x0 and x1."""
        i0 = max(0, int(math.floor((x0 + HALF_WIDTH) / self.STEP - 0.5)) + 1)
        i1 = min(self.nx - 1, int(math.ceil((x1 + HALF_WIDTH) / self.STEP - 0.5)) - 1)
        if i1 < i0:
            return 0
        return ((1 << (i1 - i0 + 1)) - 1) << (iy * self.nx + i0)

    def blocked_by(self, poly, dy=0.0):
        """Ball centres that would overlap the polygon (moved down by dy)."""
        pts = [(x, y - dy) for x, y in poly]
        ys = [p[1] for p in pts]
        r = self.r
        mask = 0
        for iy in range(self.ny):
            y = self.cy(iy)
            if y < min(ys) - r or y > max(ys) + r:
                continue
            lo, hi = math.inf, -math.inf
            for a, b in edges(pts):
                seg = capsule_row(a, b, r, y)
                if seg:
                    lo, hi = min(lo, seg[0]), max(hi, seg[1])
                    mask |= self.row_mask(iy, seg[0], seg[1])
            # Interior cross-section of the polygon itself.
            xs = []
            for (x0, y0), (x1, y1) in edges(pts):
                if (y0 > y) != (y1 > y):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                mask |= self.row_mask(iy, xs[k], xs[k + 1])
        return mask

    def flood(self, free, start, allow_up=True):
        reach = start & free
        while True:
            grow = reach | ((reach << 1) & self.not_left) | ((reach >> 1) & self.not_right)
            grow |= reach << self.nx
            if allow_up:
                grow |= reach >> self.nx
            grow &= free
            if grow == reach:
                return reach
            reach = grow

    def row(self, iy):
        return ((1 << self.nx) - 1) << (iy * self.nx)


def capsule_row(a, b, r, y):
    """x-interval where the horizontal line at y comes closer than r to segment ab."""
    lo, hi = math.inf, -math.inf
    for p in (a, b):
        dy = y - p[1]
        if abs(dy) < r:
            s = math.sqrt(r * r - dy * dy)
            lo, hi = min(lo, p[0] - s), max(hi, p[0] + s)
    dx, dyv = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dyv)
    nx, ny = -dyv / length * r, dx / length * r
    quad = [(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny),
            (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)]
    for (x0, y0), (x1, y1) in edges(quad):
        if (y0 > y) != (y1 > y):
            xc = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            lo, hi = min(lo, xc), max(hi, xc)
    return (lo, hi) if lo < hi else None


def strip_passage(strip, radius, removed):
    """Can a ball of this radius get from above the strip to below it?"""
    g = Grid(STRIP_HEIGHT, radius)
    blocked = g.walls
    for no, tile in enumerate(strip.tiles):
        if no not in removed:
            blocked |= g.blocked_by(tile)
    free = g.all & ~blocked
    reach = g.flood(free, g.row(0))
    return bool(reach & g.row(g.ny - 1))


class PassageCache:
    """Tile masks per strip and radius, so tap combinations are cheap to test."""

    def __init__(self):
        self.grids = {}
        self.masks = {}

    def grid(self, radius):
        if radius not in self.grids:
            self.grids[radius] = Grid(STRIP_HEIGHT, radius)
        return self.grids[radius]

    def tile_masks(self, strip, radius):
        key = (strip.number, radius)
        if key not in self.masks:
            g = self.grid(radius)
            self.masks[key] = [g.blocked_by(t) for t in strip.tiles]
        return self.masks[key]

    def passes(self, strip, radius, removed):
        g = self.grid(radius)
        blocked = g.walls
        for no, m in enumerate(self.tile_masks(strip, radius)):
            if no not in removed:
                blocked |= m
        reach = g.flood(g.all & ~blocked, g.row(0))
        return bool(reach & g.row(g.ny - 1))

    def fewest_taps(self, strip, radius, limit):
        n = len(strip.tiles)
        for k in range(0, limit + 1):
            for combo in combinations(range(n), k):
                if self.passes(strip, radius, set(combo)):
                    return k, combo
        return None, None


# --------------------------------------------------------------------------
# Checks

class Report:
    def __init__(self):
        self.errors = []

    def error(self, where, text):
        self.errors.append(f"{where}: {text}")


def top_face(strip):
    """x-intervals of tile edges lying on the strip's top face."""
    out = []
    for tile in strip.tiles:
        for a, b in edges(tile):
            if abs(a[1] + CLEARANCE) < 1e-3 and abs(b[1] + CLEARANCE) < 1e-3:
                out.append((min(a[0], b[0]), max(a[0], b[0])))
    return sorted(out)


def bottom_edges(tile):
    out = []
    for a, b in edges(tile):
        floor = -STRIP_HEIGHT + CLEARANCE
        if abs(a[1] - floor) < 1e-3 and abs(b[1] - floor) < 1e-3:
            out.append((min(a[0], b[0]), max(a[0], b[0])))
    return out


def check_strip_geometry(strip, rep):
    where = strip.name
    if not 1 <= len(strip.tiles) <= MAX_TILES:
        rep.error(where, f"{len(strip.tiles)} tiles (1..{MAX_TILES} allowed)")
    for no, tile in enumerate(strip.tiles):
        tw = f"{where} tile {no}"
        if not 3 <= len(tile) <= MAX_POINTS:
            rep.error(tw, f"{len(tile)} points")
        for x, y in tile:
            if not (-HALF_WIDTH <= x <= HALF_WIDTH and -STRIP_HEIGHT <= y <= 0):
                rep.error(tw, f"point {x},{y} out of bounds")
        if signed_area(tile) <= 0:
            rep.error(tw, "not counter-clockwise")
        if not is_simple(tile):
            rep.error(tw, "self-intersecting")
        if not interior_angle_ok(tile):
            rep.error(tw, "corner sharper than 25 degrees")
        xs = [p[0] for p in tile]
        width = max(xs) - min(xs)
        if not TILE_MIN_WIDTH - 2 * CLEARANCE - 1e-9 <= width <= TILE_MAX_WIDTH:
            rep.error(tw, f"width {width:.3f} outside {TILE_MIN_WIDTH}..{TILE_MAX_WIDTH}")
    for i, j in combinations(range(len(strip.tiles)), 2):
        a, b = strip.tiles[i], strip.tiles[j]
        if polys_overlap(a, b):
            rep.error(where, f"tiles {i} and {j} overlap")
        elif poly_gap(a, b) < MIN_GAP:
            rep.error(where, f"tiles {i} and {j} are {poly_gap(a, b):.4f} apart")
    if not strip.top_only:
        # A strip stacked below another must carry it: no wide holes in its top face.
        x = -HALF_WIDTH + CLEARANCE
        for a, b in top_face(strip) + [(HALF_WIDTH - CLEARANCE, HALF_WIDTH)]:
            if a - x > TOP_GAP_MAX:
                rep.error(where, f"open top face between x={x:.3f} and {a:.3f}")
            x = max(x, b)


def tile_support_ok(tile, supports):
    """The tile's centroid lies over the hull of its contacts with the face below."""
    touch = []
    for a, b in bottom_edges(tile):
        for c, d in supports:
            lo, hi = max(a, c), min(b, d)
            if hi - lo > 0.02:
                touch.append((lo, hi))
    if not touch:
        return False
    cx = centroid(tile)[0]
    return min(t[0] for t in touch) + SUPPORT_MARGIN <= cx <= max(t[1] for t in touch) - SUPPORT_MARGIN


def check_strip_passage(strip, cache, rep, summary):
    small_r = BALL_SIZES[0] * BALL_RADIUS_PER_SIZE
    big_r = BALL_SIZES[1] * BALL_RADIUS_PER_SIZE
    # One grid step smaller, so the grid's rounding cannot hide a real opening.
    if cache.passes(strip, small_r - Grid.STEP, set()):
        rep.error(strip.name, "the smallest ball falls through without a tap")
    taps, combo = cache.fewest_taps(strip, big_r, MAX_TAPS)
    if taps is None:
        rep.error(strip.name, f"the largest ball cannot pass after {MAX_TAPS} taps")
    summary[strip.number] = (taps, combo)


def check_stages(stages, strips, rep):
    by_no = {s.number: s for s in strips}
    seen = {"nLevel": set(), "nStageId": set(), "nRankNo": set()}
    levels = sorted(s.level for s in stages if s.level < 100)
    if levels != list(range(1, 41)):
        rep.error("tb_stage", "levels must be exactly 1..40")
    weekly = sorted(s.level for s in stages if s.level >= 100)
    if weekly != list(range(200, 207)):
        rep.error("tb_stage", "weekly stages must be exactly 200..206")
    for s in stages:
        where = f"stage {s.level}"
        for key, val in (("nLevel", s.level), ("nStageId", s.stage_id), ("nRankNo", s.rank_no)):
            if val in seen[key]:
                rep.error(where, f"duplicate {key} {val}")
            seen[key].add(val)
        built = [b for b in s.blocks if b]
        if not built or s.blocks[:len(built)] != built:
            rep.error(where, "strips must fill szBlock1.. without holes")
        for text in s.blocks:
            if " " in text:
                rep.error(where, f"blank in block string '{text}'")
        parsed = s.parsed_blocks()
        for depth, (number, mats, parts) in enumerate(parsed):
            strip = by_no.get(number)
            if strip is None:
                rep.error(where, f"strip {number} does not exist")
                continue
            if len(parts[0]) != 2:
                rep.error(where, f"strip number '{parts[0]}' should be two digits")
            if strip.top_only and depth > 0:
                rep.error(where, f"{strip.name} has an open top and must be the first strip")
            for token in parts[1:]:
                if len(token) < 2 or token[0] not in "GSB" or not token[1:].isdigit():
                    rep.error(where, f"bad token '{token}'")
                elif int(token[1:]) >= len(strip.tiles):
                    rep.error(where, f"token '{token}' names no tile of {strip.name}")
            if len(mats) != len(parts) - 1:
                rep.error(where, f"a tile of {strip.name} is given two materials")
        check_goal_and_balls(s, rep)
        check_stones(s, parsed, by_no, rep)
        check_glass_under_balls(s, parsed, by_no, rep)
        check_stacking(s, parsed, by_no, rep)


def check_goal_and_balls(s, rep):
    where = f"stage {s.level}"
    if abs(s.goal_x) + s.goal_half_width > HALF_WIDTH + 1e-9:
        rep.error(where, "goal sticks out of the field")
    sizes = [size for _, size in s.ball_starts()]
    slots = [(s.ball_id1, s.ball_size1)] + ([(s.ball_id2, s.ball_size2)] if s.ball_id2 else [])
    for bid, size in slots:
        if bid // 10 not in (1, 2, 3) or bid % 10 not in (1, 2, 3):
            rep.error(where, f"ball id {bid} is not one of 11..33")
        if not BALL_SIZES[0] <= size <= BALL_SIZES[1]:
            rep.error(where, f"ball size {size} outside {BALL_SIZES}")
    if 2 * s.goal_half_width < BALL_RADIUS_PER_SIZE * 2 * min(sizes) + 0.04:
        rep.error(where, "no ball fits into the goal")


def stage_column(s, radius):
    """x-range a ball must fall through to drop into the goal."""
    return s.goal_x - radius, s.goal_x + radius


def check_stones(s, parsed, by_no, rep):
    """Stones must leave a way down to the goal and never sit right above it."""
    where = f"stage {s.level}"
    present = [(n, m) for n, m, _ in parsed if n in by_no]
    if not present:
        return
    big = max(size for _, size in s.ball_starts()) * BALL_RADIUS_PER_SIZE
    lo, hi = stage_column(s, big)
    for depth, (number, mats) in enumerate(present):
        strip = by_no[number]
        for no, letter in mats.items():
            if letter != "S" or no >= len(strip.tiles):
                continue
            xs = [p[0] for p in strip.tiles[no]]
            if min(xs) < hi and max(xs) > lo:
                rep.error(where, f"stone {number}_{no} sits above the goal")
            if depth == 0:
                for bx, size in s.ball_starts():
                    r = size * BALL_RADIUS_PER_SIZE
                    if min(xs) < bx + r and max(xs) > bx - r:
                        rep.error(where, f"stone {number}_{no} lies under a starting ball")
    # Only stones remain: is there a way from a starting ball to the goal for some ball?
    height = STRIP_HEIGHT * len(present)
    ok = False
    for bx, size in s.ball_starts():
        r = size * BALL_RADIUS_PER_SIZE
        g = Grid(height, r)
        blocked = g.walls
        for depth, (number, mats) in enumerate(present):
            strip = by_no[number]
            for no, letter in mats.items():
                if letter == "S" and no < len(strip.tiles):
                    blocked |= g.blocked_by(strip.tiles[no], depth * STRIP_HEIGHT)
        free = g.all & ~blocked
        start_ix = int((bx + HALF_WIDTH) / g.STEP)
        start = 1 << start_ix
        reach = g.flood(free, start, allow_up=False)
        inner = max(s.goal_half_width - r, g.STEP)
        target = g.row_mask(g.ny - 1, s.goal_x - inner, s.goal_x + inner)
        if reach & target:
            ok = True
    if not ok:
        rep.error(where, "stones leave no way down to the goal")


def resting_height(bx, r, tiles):
    """Centre height of a ball of radius r let down at x = bx onto the tiles."""
    def clear(y):
        return all(min(point_seg_dist((bx, y), *e) for e in edges(t)) >= r
                   and not point_in_poly((bx, y), t) for t in tiles)
    lo, hi = -STRIP_HEIGHT, r + 0.1
    if clear(lo):
        return lo
    for _ in range(40):
        mid = (lo + hi) / 2
        lo, hi = (lo, mid) if clear(mid) else (mid, hi)
    return hi


def check_glass_under_balls(s, parsed, by_no, rep):
    """Glass breaks at a ball's touch, so none may hold a starting ball up: it would let the
    ball drop before the race starts."""
    if not parsed or parsed[0][0] not in by_no:
        return
    number, mats, _ = parsed[0]
    strip = by_no[number]
    touched = set()
    for bx, size in s.ball_starts():
        r = size * BALL_RADIUS_PER_SIZE
        y = resting_height(bx, r, strip.tiles)
        for no, letter in mats.items():
            if letter == "G" and no < len(strip.tiles) and \
                    min(point_seg_dist((bx, y), *e) for e in edges(strip.tiles[no])) < r + 0.01:
                touched.add(no)
    for no in sorted(touched):
        rep.error(f"stage {s.level}", f"glass {number}_{no} lies under a starting ball")


def check_stacking(s, parsed, by_no, rep):
    """Every tile on a strip's floor must be carried by the strip below it."""
    where = f"stage {s.level}"
    present = [by_no[n] for n, _, _ in parsed if n in by_no]
    for upper, lower in zip(present, present[1:]):
        face = top_face(lower)
        for no, tile in enumerate(upper.tiles):
            if bottom_edges(tile) and not tile_support_ok(tile, face):
                rep.error(where, f"{upper.name} tile {no} is not carried by {lower.name}")


def check_floor_support(strips, rep):
    """Each floor tile must also stand on the full-width shelf (the lowest strip)."""
    shelf = [(-HALF_WIDTH, HALF_WIDTH)]
    for strip in strips:
        for no, tile in enumerate(strip.tiles):
            if bottom_edges(tile) and not tile_support_ok(tile, shelf):
                rep.error(strip.name, f"tile {no} does not stand on its own floor")


def check_chars(rep):
    ids = [c[0] for c in CHARACTERS]
    if len(set(ids)) != len(ids):
        rep.error("tb_char", "duplicate nID")
    if len(CHARACTERS) < 8:
        rep.error("tb_char", "fewer than 8 characters")
    starters = [c for c in CHARACTERS if c[5] == 0]
    if len(starters) != 1 or starters[0][0] != 1 or starters[0][6] != 0:
        rep.error("tb_char", "character 1 must be the only free one and not on sale")
    for c in CHARACTERS:
        if not 1 <= c[0] <= 32:
            rep.error("tb_char", f"id {c[0]} outside the owned-character mask (1..32)")
        if not 0 <= c[5] <= 5000:
            rep.error("tb_char", f"price {c[5]} of {c[1]}")


def run_checks(strips, stages):
    rep = Report()
    numbers = [s.number for s in strips]
    if numbers != list(range(1, len(strips) + 1)):
        rep.error("strips", "numbers must run 1..N without gaps")
    if len(strips) < 12:
        rep.error("strips", "fewer than 12 designs")
    cache = PassageCache()
    taps = {}
    for strip in strips:
        check_strip_geometry(strip, rep)
        check_strip_passage(strip, cache, rep, taps)
    check_floor_support(strips, rep)
    check_stages(stages, strips, rep)
    check_chars(rep)
    return rep, taps


# --------------------------------------------------------------------------
# PNG preview (for looking at the designs; never written into the repository)

DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    "S": ["011", "100", "010", "001", "110"], "G": ["111", "100", "101", "101", "111"],
    "B": ["110", "101", "110", "101", "110"],
}

PALETTE = [(231, 111, 81), (244, 162, 97), (233, 196, 106), (138, 177, 125),
           (42, 157, 143), (87, 117, 144), (144, 103, 198), (214, 122, 177),
           (190, 140, 100), (120, 160, 200)]
MAT_COLOUR = {"S": (110, 110, 110), "G": (170, 225, 245), "B": (90, 200, 90)}


class Canvas:
    def __init__(self, w, h, bg=(28, 30, 38)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(c)

    def fill_poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in edges(pts):
                if (y0 > yc) != (y1 > yc):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[k] - 0.5)), int(math.floor(xs[k + 1] - 0.5)) + 1):
                    self.set(x, y, c)

    def line(self, p, q, c):
        n = int(max(abs(q[0] - p[0]), abs(q[1] - p[1]))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(int(p[0] + (q[0] - p[0]) * t), int(p[1] + (q[1] - p[1]) * t), c)

    def outline(self, pts, c):
        for a, b in edges(pts):
            self.line(a, b, c)

    def text(self, x, y, s, c, scale=3):
        for ch in s:
            glyph = DIGITS.get(ch)
            if glyph:
                for gy, row in enumerate(glyph):
                    for gx, bit in enumerate(row):
                        if bit == "1":
                            for dy in range(scale):
                                for dx in range(scale):
                                    self.set(x + gx * scale + dx, y + gy * scale + dy, c)
            x += 4 * scale

    def circle(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3])
                       for y in range(self.h))

        def chunk(tag, data):
            return (struct.pack(">I", len(data)) + tag + data
                    + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def draw_strip(cv, strip, ox, oy, scale, mats=None):
    """Draws a strip with its top-left corner (x -2.5, y 0) at pixel (ox, oy)."""
    def to_px(p):
        return (ox + (p[0] + HALF_WIDTH) * scale, oy - p[1] * scale)
    cv.outline([to_px(p) for p in rect(-2.5, -4, 2.5, 0)], (70, 74, 90))
    for no, tile in enumerate(strip.tiles):
        pts = [to_px(p) for p in tile]
        letter = (mats or {}).get(no)
        cv.fill_poly(pts, MAT_COLOUR.get(letter, PALETTE[no % len(PALETTE)]))
        cv.outline(pts, (20, 20, 24))
        cx, cy = to_px(centroid(tile))
        label = (letter or "") + str(no)
        cv.text(int(cx - 6 * len(label)), int(cy - 7), label, (255, 255, 255))


def preview(strips, stages, folder):
    os.makedirs(folder, exist_ok=True)
    scale, pad = 60, 16
    cols = 5
    rows = (len(strips) + cols - 1) // cols
    sw, sh = int(5 * scale), int(4 * scale)
    cv = Canvas(cols * (sw + pad) + pad, rows * (sh + pad + 24) + pad)
    for i, strip in enumerate(strips):
        ox = pad + (i % cols) * (sw + pad)
        oy = pad + 24 + (i // cols) * (sh + pad + 24)
        cv.text(ox, oy - 20, f"{strip.number:02d}", (255, 255, 255))
        draw_strip(cv, strip, ox, oy, scale)
    cv.save(os.path.join(folder, "strips.png"))
    by_no = {s.number: s for s in strips}
    scale = 30
    sw, sh = 5 * scale, 4 * scale
    per_sheet = 12
    for sheet in range(0, len(stages), per_sheet):
        group = stages[sheet:sheet + per_sheet]
        cv = Canvas(len(group) * (sw + pad) + pad, 4 * sh + 110)
        for i, s in enumerate(group):
            ox, oy = pad + i * (sw + pad), 60
            cv.text(ox, 8, str(s.level), (255, 255, 255))
            parsed = s.parsed_blocks()
            for depth, (number, mats, _) in enumerate(parsed):
                draw_strip(cv, by_no[number], ox, oy + depth * sh, scale, mats)
            for bx, size in s.ball_starts():
                r = size * BALL_RADIUS_PER_SIZE
                cv.circle(ox + (bx + 2.5) * scale, oy - (r + 0.15) * scale, r * scale,
                          (250, 250, 250))
            gy = oy + len(parsed) * sh + 6
            gx0 = ox + (s.goal_x - s.goal_half_width + 2.5) * scale
            gx1 = ox + (s.goal_x + s.goal_half_width + 2.5) * scale
            for y in range(gy, gy + 10):
                cv.line((gx0, y), (gx1, y), (255, 215, 0))
        cv.save(os.path.join(folder, f"stages_{sheet // per_sheet + 1}.png"))


# --------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--verify", action="store_true",
                    help="do not write; fail if the files on disk differ")
    ap.add_argument("--preview", metavar="DIR", help="write PNG previews into DIR")
    args = ap.parse_args()

    strips = all_strips()
    stages = all_stages()
    rep, taps = run_checks(strips, stages)
    files = outputs(strips, stages)

    stale = []
    for rel, text in files.items():
        path = os.path.join(ROOT, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            stale.append(rel)
            if not args.verify and not rep.errors:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8", newline="\n") as f:
                    f.write(text)
    strip_dir = os.path.join(ROOT, "resources", "Strips")
    if os.path.isdir(strip_dir):
        known = {os.path.basename(r) for r in files}
        for name in sorted(os.listdir(strip_dir)):
            if name.startswith("Block_") and name not in known:
                rep.error("strips", f"stray file resources/Strips/{name}")

    if args.preview:
        if os.path.abspath(args.preview).startswith(ROOT + os.sep):
            rep.error("preview", "previews stay out of the repository")
        else:
            preview(strips, stages, args.preview)

    for s in strips:
        t, combo = taps[s.number]
        flag = " (top only)" if s.top_only else ""
        print(f"  {s.name}  {s.title:<11} {len(s.tiles):2d} tiles, opens in {t} tap(s)"
              f" {list(combo)}{flag}")
    two = sum(1 for s in stages if s.ball_id2)
    print(f"{len(strips)} strips, {len(stages)} stages ({two} with two balls), "
          f"{len(CHARACTERS)} characters")
    if args.verify and stale:
        for rel in stale:
            rep.error(rel, "out of date; run scripts/make_content.py")
    elif stale and not rep.errors:
        print(f"wrote {len(stale)} file(s)")
    if rep.errors:
        for e in rep.errors:
            print("error:", e, file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
