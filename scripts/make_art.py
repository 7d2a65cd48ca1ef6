#!/usr/bin/python3
"""Draws Crumbala's interface sprites into one atlas and checks it.

Outputs (relative to the repository root):
  resources/Images/ui_atlas.png    every sprite, 2 px of clear space between neighbours
  resources/Images/ui_atlas.json   {"image": ..., "sprites": {name: {x, y, w, h, border}}}
                                   border = nine-slice insets [left, top, right, bottom]
                                   in atlas pixels, [0, 0, 0, 0] for sprites drawn whole

Usage:
  /usr/bin/python3 scripts/make_art.py             write both files
  /usr/bin/python3 scripts/make_art.py --verify    exit 1 unless the files on disk are what
                                                   this script draws
  /usr/bin/python3 scripts/make_art.py --preview /tmp/ui_preview.png
                                                   also draw a look-sheet: icons at 60 px on
                                                   the play background, stretched buttons

Everything is vector shapes drawn at four times the size and box-filtered down, so edges are
smooth at any of the sizes the layouts use. Needs Debian's Pillow (python3-pil) only.
The colours follow the play field: a dark blue-violet ground, flat pastel faces and the dark
outline the tiles wear. Icons carry their meaning in their shape, never in their colour alone.
"""

import argparse
import io
import json
import math
import os
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter
except ImportError:
    sys.exit("make_art: needs Pillow for /usr/bin/python3 (Debian package python3-pil)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "resources", "Images")
PNG_NAME = "ui_atlas.png"
JSON_NAME = "ui_atlas.json"

SS = 4  # supersampling factor
PAD = 2  # clear pixels between sprites
EXTRUDE = 2  # border pixels repeated round an opaque-edged sprite, outside its rectangle
ATLAS_WIDTH = 1024

# The play field's colours (camera ground, field, walls, tile outline, goal cup).
GROUND = (28, 30, 44)
FIELD = (44, 48, 68)
WALL = (86, 78, 112)
OUTLINE = (30, 30, 40)
GOLD = (255, 208, 90)
INK = (250, 250, 245)  # the pearl ball's white: every white glyph

BUTTONS = {
    "green": (104, 190, 146),
    "blue": (102, 150, 222),
    "red": (232, 102, 90),
    "gray": (132, 130, 150),
}


# ---------------------------------------------------------------- colour and layer helpers

def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shade(c, t):
    """t < 0 darkens towards the outline colour, t > 0 lightens towards white."""
    return mix(c, OUTLINE, -t) if t < 0 else mix(c, (255, 255, 255), t)


class Canvas:
    """A sprite being drawn at SS times its size; coordinates are given in final pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))

    def mask(self):
        return Image.new("L", self.img.size, 0)

    def fill(self, mask, color, alpha=255):
        """Composites a solid colour through a coverage mask."""
        layer = Image.new("RGBA", self.img.size, tuple(color[:3]) + (0,))
        if alpha != 255:
            mask = mask.point(lambda v: v * alpha // 255)
        layer.putalpha(mask)
        self.img = Image.alpha_composite(self.img, layer)

    def fill_vgradient(self, mask, top, bottom, y0, y1, alpha=255):
        """Fills a mask with a vertical gradient from top (at y0) to bottom (at y1)."""
        ramp = Image.new("L", (1, self.img.size[1]))
        a, b = y0 * SS, y1 * SS
        ramp.putdata([0 if y <= a else 255 if y >= b else round(255 * (y - a) / (b - a))
                      for y in range(self.img.size[1])])
        ramp = ramp.resize(self.img.size, Image.NEAREST)
        layer = Image.composite(Image.new("RGBA", self.img.size, tuple(bottom) + (255,)),
                                Image.new("RGBA", self.img.size, tuple(top) + (255,)), ramp)
        if alpha != 255:
            mask = mask.point(lambda v: v * alpha // 255)
        layer.putalpha(mask)
        self.img = Image.alpha_composite(self.img, layer)

    def result(self):
        return self.img.resize((self.w, self.h), Image.BOX)


def S(v):
    return round(v * SS)


def pts(points):
    return [(x * SS, y * SS) for x, y in points]


def rrect(mask, box, r):
    x0, y0, x1, y1 = box
    ImageDraw.Draw(mask).rounded_rectangle((S(x0), S(y0), S(x1) - 1, S(y1) - 1), radius=S(r), fill=255)
    return mask


def ellipse(mask, box, value=255):
    x0, y0, x1, y1 = box
    ImageDraw.Draw(mask).ellipse((S(x0), S(y0), S(x1) - 1, S(y1) - 1), fill=value)
    return mask


def circle(mask, cx, cy, r, value=255):
    return ellipse(mask, (cx - r, cy - r, cx + r, cy + r), value)


def polygon(mask, points, value=255):
    ImageDraw.Draw(mask).polygon(pts(points), fill=value)
    return mask


def stroke(mask, points, width, value=255):
    """A polyline with round joins and round caps."""
    d = ImageDraw.Draw(mask)
    d.line(pts(points), fill=value, width=S(width), joint="curve")
    for x, y in (points[0], points[-1]):
        circle(mask, x, y, width / 2, value)
    return mask


def arc(mask, cx, cy, r, start, end, width, value=255, caps=True):
    """A circular stroke of radius r (to its centre line), angles in degrees clockwise from +x."""
    d = ImageDraw.Draw(mask)
    ro = r + width / 2
    d.arc((S(cx - ro), S(cy - ro), S(cx + ro) - 1, S(cy + ro) - 1), start, end, fill=value, width=S(width))
    if caps:
        for a in (start, end):
            t = math.radians(a)
            circle(mask, cx + r * math.cos(t), cy + r * math.sin(t), width / 2, value)
    return mask


def cut(mask, hole):
    return ImageChops.subtract(mask, hole)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def grow(mask, r):
    """Round dilation by about r final pixels: blur, then keep anything the blur reached."""
    sigma = r * SS / 2.05
    blurred = mask.filter(ImageFilter.GaussianBlur(sigma))
    return union(mask, blurred.point(lambda v: 255 if v >= 6 else v * 42))


def shift(mask, dx, dy):
    return ImageChops.offset(mask, S(dx), S(dy))


def rotate_points(points, cx, cy, deg):
    t = math.radians(deg)
    c, s = math.cos(t), math.sin(t)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def star_points(cx, cy, ro, ri, n=5):
    out = []
    for i in range(n * 2):
        a = math.radians(-90 + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_polygon(mask, points, r, value=255):
    """A polygon with its corners rounded by r: the polygon shrunk by r, then stroked 2r wide."""
    n = len(points)
    cx = sum(p[0] for p in points) / n
    cy = sum(p[1] for p in points) / n
    inner = []
    for i, (x, y) in enumerate(points):
        # Move each corner inward along its bisector so that the offset edges sit r inside.
        px, py = points[i - 1]
        nx, ny = points[(i + 1) % n]
        e1 = _unit(x - px, y - py)
        e2 = _unit(nx - x, ny - y)
        n1 = (-e1[1], e1[0])
        n2 = (-e2[1], e2[0])
        # Normals point inward when they point towards the centre.
        if n1[0] * (cx - x) + n1[1] * (cy - y) < 0:
            n1 = (-n1[0], -n1[1])
        if n2[0] * (cx - x) + n2[1] * (cy - y) < 0:
            n2 = (-n2[0], -n2[1])
        bx, by = _unit(n1[0] + n2[0], n1[1] + n2[1])
        cos_half = bx * n1[0] + by * n1[1]
        d = r / max(cos_half, 0.2)
        inner.append((x + bx * d, y + by * d))
    polygon(mask, inner, value)
    stroke(mask, inner + [inner[0]], 2 * r, value)
    return mask


def _unit(x, y):
    length = math.hypot(x, y) or 1.0
    return (x / length, y / length)


# ---------------------------------------------------------------- sliced frames

def button(face, pressed):
    """A chunky key: dark rim, pastel face with a light top band, a darker lip underneath.
    Pressed, the face sinks onto the lip and darkens a little."""
    w, h, r, lip = 104, 104, 26, 10
    c = Canvas(w, h)
    sink = lip - 3 if pressed else 0
    body = (2, 2 + sink, w - 2, h - 2)
    face_box = (2, 2 + sink, w - 2, h - 2 - (lip - sink))
    c.fill(rrect(c.mask(), (0, sink, w, h), r + 2), OUTLINE)
    c.fill(rrect(c.mask(), body, r), shade(face, -0.42))
    top = shade(face, -0.08) if pressed else face
    c.fill_vgradient(rrect(c.mask(), face_box, r), shade(top, 0.10), shade(top, -0.06),
                     face_box[1] + 8, face_box[3] - 6)
    # A gloss band inside the top inset keeps the stretched middle flat.
    gloss = rrect(c.mask(), (face_box[0] + 9, face_box[1] + 5, face_box[2] - 9, face_box[1] + 17), 6)
    c.fill(gloss, (255, 255, 255), 60 if pressed else 90)
    return c.result(), [32, 36, 32, 40]


def panel_frame():
    """The dialog frame: a wall-coloured rim around a field-coloured face with an inset line."""
    w, h, r = 160, 160, 34
    c = Canvas(w, h)
    c.fill(rrect(c.mask(), (0, 6, w, h), r), OUTLINE, 150)  # drop shadow
    c.fill(rrect(c.mask(), (0, 0, w, h - 6), r), OUTLINE)
    c.fill_vgradient(rrect(c.mask(), (3, 3, w - 3, h - 9), r - 3), shade(WALL, 0.16), shade(WALL, -0.12), 4, 40)
    inner = (14, 14, w - 14, h - 20)
    c.fill(rrect(c.mask(), inner, r - 14), OUTLINE)
    c.fill(rrect(c.mask(), (inner[0] + 2, inner[1] + 2, inner[2] - 2, inner[3] - 2), r - 16), shade(FIELD, 0.08))
    # A thin light line along the top of the rim.
    hl = cut(rrect(c.mask(), (6, 5, w - 6, 40), r - 6), rrect(c.mask(), (6, 8, w - 6, 44), r - 6))
    c.fill(hl, (255, 255, 255), 70)
    return c.result(), [48, 48, 48, 54]


def panel_dark():
    """A translucent rounded backdrop behind texts and groups of controls."""
    w, h, r = 64, 64, 20
    c = Canvas(w, h)
    c.fill(rrect(c.mask(), (0, 0, w, h), r), (14, 15, 24), 200)
    c.fill(cut(rrect(c.mask(), (0, 0, w, h), r), rrect(c.mask(), (2, 2, w - 2, h - 2), r - 2)), (255, 255, 255), 28)
    return c.result(), [24, 24, 24, 24]


def status_bar():
    """The short message strip: a dark pill with a faint light rim."""
    w, h, r = 104, 72, 28
    c = Canvas(w, h)
    c.fill(rrect(c.mask(), (0, 0, w, h), r), OUTLINE, 235)
    c.fill(cut(rrect(c.mask(), (2, 2, w - 2, h - 2), r - 2), rrect(c.mask(), (4, 4, w - 4, h - 4), r - 4)),
           (170, 190, 255), 90)
    return c.result(), [34, 32, 34, 32]


def slot(face):
    """A level slot: a raised square tile in the wall colour, like a block of the play field."""
    w, h, r, lip = 128, 128, 24, 10
    c = Canvas(w, h)
    c.fill(rrect(c.mask(), (0, 0, w, h), r + 2), OUTLINE)
    c.fill(rrect(c.mask(), (3, 3, w - 3, h - 3), r), shade(face, -0.38))
    face_box = (3, 3, w - 3, h - 3 - lip)
    c.fill_vgradient(rrect(c.mask(), face_box, r), shade(face, 0.10), shade(face, -0.05), 10, h - 20)
    c.fill(rrect(c.mask(), (14, 8, w - 14, 18), 5), (255, 255, 255), 55)
    return c.result(), [34, 34, 34, 44]


def toggle(on):
    """An on/off switch: on is a green track with the knob right and an 'I' mark on the left;
    off is a grey track with the knob left and an 'O' mark on the right."""
    w, h = 128, 64
    c = Canvas(w, h)
    track = BUTTONS["green"] if on else (82, 82, 100)
    c.fill(rrect(c.mask(), (0, 0, w, h), 32), OUTLINE)
    c.fill(rrect(c.mask(), (3, 3, w - 3, h - 3), 29), shade(track, -0.25))
    c.fill(rrect(c.mask(), (3, 6, w - 3, h - 3), 27), track)
    if on:
        c.fill(stroke(c.mask(), [(36, 22), (36, 42)], 6), INK)
    else:
        c.fill(arc(c.mask(), 92, 32, 9, 0, 360, 5, caps=False), (200, 200, 215))
    kx = w - 32 if on else 32
    c.fill(circle(c.mask(), kx, 34, 25), OUTLINE, 120)
    c.fill(circle(c.mask(), kx, 32, 25), OUTLINE)
    c.fill_vgradient(circle(c.mask(), kx, 32, 22), (255, 255, 255), (214, 214, 226), 12, 52)
    return c.result(), [0, 0, 0, 0]


def scroll_piece(color, alpha):
    w, h = 28, 64
    c = Canvas(w, h)
    c.fill(rrect(c.mask(), (0, 0, w, h), 10), color, alpha)
    return c.result(), [12, 12, 12, 12]


def white():
    """A solid square for plain colours. Its outer EXTRUDE pixels lie outside the recorded
    rectangle, so a filtered, stretched draw never blends its edge with clear pixels."""
    side = 16 + 2 * EXTRUDE
    return Image.new("RGBA", (side, side), (255, 255, 255, 255)), [0, 0, 0, 0], EXTRUDE


# ---------------------------------------------------------------- icons

ICON = 112  # icon sprite size
RIM = 5  # dark outline width round every glyph
DROP = 4  # drop of the outline's shadow
STROKE = 16  # line width of the line-drawn glyphs
THIN = 11  # line width of their small details (sound waves, handles, crosses)


def flat(color):
    return lambda c, g: c.fill(g, color)


def glyph_icon(shape, paint=flat(INK)):
    """A glyph with the tiles' dark outline and a soft drop under it.
    shape(canvas) returns the glyph's coverage mask; paint(canvas, mask) colours it in."""
    c = Canvas(ICON, ICON)
    g = shape(c)
    rim = grow(g, RIM)
    c.fill(shift(rim, 0, DROP), OUTLINE, 110)
    c.fill(rim, OUTLINE)
    paint(c, g)
    return c.result(), [0, 0, 0, 0]


def icon_pause(c):
    m = c.mask()
    rrect(m, (28, 20, 50, 92), 7)
    rrect(m, (62, 20, 84, 92), 7)
    return m


def icon_play(c):
    m = c.mask()
    rounded_polygon(m, [(32, 16), (96, 56), (32, 96)], 7)
    return m


def icon_next(c):
    m = c.mask()
    rounded_polygon(m, [(22, 22), (72, 56), (22, 90)], 7)
    rrect(m, (74, 22, 92, 90), 7)
    return m


def icon_retry(c):
    """A turning arrow: three quarters and more of a ring, the head at the top pointing on."""
    m = c.mask()
    cx, cy, r = 56, 58, 29
    arc(m, cx, cy, r, -25, 262, STROKE)
    ex, ey = cx, cy - r
    rounded_polygon(m, [(ex - 6, ey - 22), (ex + 22, ey), (ex - 6, ey + 22)], 3)
    return m


def icon_close(c):
    m = c.mask()
    stroke(m, [(30, 30), (82, 82)], STROKE + 2)
    stroke(m, [(82, 30), (30, 82)], STROKE + 2)
    return m


def icon_back(c):
    m = c.mask()
    stroke(m, [(30, 56), (86, 56)], STROKE)
    stroke(m, [(54, 28), (28, 56), (54, 84)], STROKE)
    return m


def icon_home(c):
    m = c.mask()
    stroke(m, [(16, 54), (56, 18), (96, 54)], STROKE)
    polygon(m, [(28, 50), (56, 25), (84, 50), (84, 94), (28, 94)])
    rrect(m, (28, 60, 84, 96), 6)
    return cut(m, rrect(c.mask(), (47, 66, 65, 97), 5))


def icon_exit(c):
    """A door frame open to the right with an arrow leaving through it."""
    m = c.mask()
    stroke(m, [(60, 22), (24, 22), (24, 90), (60, 90)], STROKE - 2)
    stroke(m, [(46, 56), (92, 56)], STROKE - 2)
    stroke(m, [(74, 38), (93, 56), (74, 74)], STROKE - 2)
    return m


def speaker(m):
    rrect(m, (12, 40, 36, 72), 5)
    rounded_polygon(m, [(26, 42), (56, 18), (56, 94), (26, 70)], 4)


def icon_sound_on(c):
    m = c.mask()
    speaker(m)
    arc(m, 50, 56, 20, -48, 48, THIN)
    arc(m, 50, 56, 38, -50, 50, THIN)
    return m


def icon_sound_off(c):
    m = c.mask()
    speaker(m)
    stroke(m, [(68, 40), (98, 72)], THIN + 1)
    stroke(m, [(98, 40), (68, 72)], THIN + 1)
    return m


def note(m):
    ellipse(m, (14, 68, 46, 92))
    ellipse(m, (62, 60, 94, 84))
    rrect(m, (36, 24, 46, 82), 3)
    rrect(m, (84, 16, 94, 74), 3)
    polygon(m, [(36, 24), (94, 14), (94, 32), (36, 42)])


def icon_music_on(c):
    m = c.mask()
    note(m)
    return m


def icon_music_off(c):
    """The note with a slash through it, cut free of the note by a gap."""
    m = c.mask()
    note(m)
    slash = [(20, 18), (96, 96)]
    m = cut(m, stroke(c.mask(), slash, THIN + 12))
    return union(m, stroke(c.mask(), slash, THIN))


def icon_rank(c):
    """A trophy cup: bowl, handles, stem and base."""
    m = c.mask()
    polygon(m, [(30, 18), (82, 18), (80, 42), (72, 58), (56, 66), (40, 58), (32, 42)])
    ellipse(m, (30, 26, 82, 68))
    arc(m, 30, 38, 12, 90, 270, THIN, caps=False)
    arc(m, 82, 38, 12, -90, 90, THIN, caps=False)
    rrect(m, (50, 62, 62, 80), 2)
    rrect(m, (34, 78, 78, 94), 5)
    # A star stamped into the bowl.
    return cut(m, polygon(c.mask(), star_points(56, 40, 13, 5.5)))


def icon_lock(c):
    m = c.mask()
    arc(m, 56, 44, 20, 180, 360, 12, caps=False)
    rrect(m, (30, 42, 42, 52), 0)
    rrect(m, (70, 42, 82, 52), 0)
    rrect(m, (22, 50, 90, 98), 12)
    hole = circle(c.mask(), 56, 68, 8)
    polygon(hole, [(51, 70), (61, 70), (64, 86), (48, 86)])
    return cut(m, hole)


def star_shape(c):
    m = c.mask()
    rounded_polygon(m, star_points(56, 60, 50, 22), 5)
    return m


def paint_star_on(c, g):
    c.fill(g, GOLD)
    # Light facet on the upper left half, for a little depth.
    facet = polygon(c.mask(), [(56, 12), (56, 60), (8, 44)])
    c.fill(ImageChops.multiply(facet, g), (255, 255, 255), 70)


def paint_star_off(c, g):
    """An empty socket for a star: a muted ring round a dark middle, far darker than a star."""
    c.fill(g, (104, 104, 134))
    c.fill(rounded_polygon(c.mask(), star_points(56, 62, 33, 14), 3), (52, 54, 76))


COIN = (56, 54, 46)  # centre and radius


def coin_shape(c):
    cx, cy, r = COIN
    return circle(c.mask(), cx, cy, r)


def paint_coin(c, g):
    """Gold face, a raised inner ring, a stamped diamond and a shine."""
    cx, cy, r = COIN
    c.fill(g, (214, 146, 40))  # edge
    c.fill_vgradient(circle(c.mask(), cx, cy - 3, r - 3), (255, 226, 122), (246, 184, 62), cy - r, cy + r)
    ring = cut(circle(c.mask(), cx, cy - 3, r - 11), circle(c.mask(), cx, cy - 3, r - 16))
    c.fill(ring, (222, 156, 46))
    mark = rounded_polygon(c.mask(), [(cx, cy - 24), (cx + 17, cy - 3), (cx, cy + 18), (cx - 17, cy - 3)], 3)
    c.fill(shift(mark, 0, 2), (255, 240, 180))
    c.fill(mark, (222, 156, 46))
    c.fill(arc(c.mask(), cx, cy - 3, r - 8, 200, 250, 5), (255, 255, 255), 170)


KEY_HEAD = (40, 38)  # the key turns about its ring's centre


def key_shape(c):
    """A key lying on the diagonal: ring head top-left, teeth bottom-right."""
    hx, hy = KEY_HEAD
    head = circle(c.mask(), hx, hy, 24)
    body = c.mask()
    polygon(body, [(hx + 8, hy - 6), (hx + 68, hy - 6), (hx + 68, hy + 6), (hx + 8, hy + 6)])
    rrect(body, (hx + 44, hy, hx + 56, hy + 20), 3)
    rrect(body, (hx + 60, hy, hx + 70, hy + 14), 3)
    # Drawn lying flat with the head on the left, then turned.
    body = body.rotate(-45, resample=Image.BICUBIC, center=(S(hx), S(hy)))
    return cut(union(head, body), circle(c.mask(), hx, hy, 10))


def paint_key(c, g):
    c.fill_vgradient(g, (255, 222, 116), (236, 170, 52), 10, 100)
    hx, hy = KEY_HEAD
    c.fill(ImageChops.multiply(arc(c.mask(), hx, hy, 17, 200, 260, 4), g), (255, 255, 255), 160)


def icon_settings(c):
    m = c.mask()
    teeth = []
    for i in range(8):
        teeth += rotate_points([(50, 10), (62, 10), (64, 28), (48, 28)], 56, 56, i * 45)
    for i in range(8):
        rounded_polygon(m, teeth[i * 4:i * 4 + 4], 2)
    circle(m, 56, 56, 34)
    return cut(m, circle(c.mask(), 56, 56, 14))


def icon_clock(c):
    """A clock face, minute hand up and hour hand towards four, for countdowns."""
    m = arc(c.mask(), 56, 56, 36, 0, 360, STROKE - 2, caps=False)
    stroke(m, [(56, 32), (56, 58), (74, 66)], THIN)
    return m


def icon_plus(c):
    m = c.mask()
    stroke(m, [(56, 24), (56, 88)], STROKE + 4)
    stroke(m, [(24, 56), (88, 56)], STROKE + 4)
    return m


def icon_check(c):
    m = c.mask()
    stroke(m, [(22, 58), (46, 82), (90, 34)], STROKE + 2)
    return m


# ---------------------------------------------------------------- the sprite list

def sprites():
    """Every sprite in its fixed order: (name, (image, border[, inset]))."""
    out = []
    for name, face in BUTTONS.items():
        out.append((f"btn_{name}", button(face, False)))
        out.append((f"btn_{name}_pressed", button(face, True)))
    out += [
        ("panel_frame", panel_frame()),
        ("panel_dark", panel_dark()),
        ("status_bar", status_bar()),
        ("slot_level", slot(WALL)),
        ("slot_level_locked", slot((70, 70, 86))),
        ("icon_gold", glyph_icon(coin_shape, paint_coin)),
        ("icon_key", glyph_icon(key_shape, paint_key)),
        ("icon_star_on", glyph_icon(star_shape, paint_star_on)),
        ("icon_star_off", glyph_icon(star_shape, paint_star_off)),
        ("icon_lock", glyph_icon(icon_lock, flat((226, 228, 238)))),
        ("icon_pause", glyph_icon(icon_pause)),
        ("icon_play", glyph_icon(icon_play)),
        ("icon_retry", glyph_icon(icon_retry)),
        ("icon_next", glyph_icon(icon_next)),
        ("icon_exit", glyph_icon(icon_exit)),
        ("icon_close", glyph_icon(icon_close)),
        ("icon_back", glyph_icon(icon_back)),
        ("icon_home", glyph_icon(icon_home)),
        ("icon_rank", glyph_icon(icon_rank)),
        ("icon_sound_on", glyph_icon(icon_sound_on)),
        ("icon_sound_off", glyph_icon(icon_sound_off)),
        ("icon_music_on", glyph_icon(icon_music_on)),
        ("icon_music_off", glyph_icon(icon_music_off)),
        ("icon_settings", glyph_icon(icon_settings)),
        ("icon_check", glyph_icon(icon_check)),
        ("icon_clock", glyph_icon(icon_clock)),
        ("icon_plus", glyph_icon(icon_plus)),
        ("toggle_on", toggle(True)),
        ("toggle_off", toggle(False)),
        ("scroll_bar", scroll_piece((220, 222, 240), 200)),
        ("scroll_track", scroll_piece((14, 15, 24), 150)),
        ("white", white()),
    ]
    return out


def pack(items):
    """Shelf packing, tallest first (ties keep the list order), PAD clear pixels all round."""
    order = sorted(range(len(items)), key=lambda i: -items[i][1][0].size[1])
    places = {}
    x = y = PAD
    shelf = 0
    for i in order:
        w, h = items[i][1][0].size
        if x + w + PAD > ATLAS_WIDTH:
            x, y = PAD, y + shelf + PAD
            shelf = 0
        places[i] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    height = y + shelf + PAD
    height = (height + 3) // 4 * 4
    return places, height


def build():
    """Returns the atlas image and the JSON text."""
    items = sprites()
    places, height = pack(items)
    atlas = Image.new("RGBA", (ATLAS_WIDTH, height), (0, 0, 0, 0))
    table = {}
    for i, (name, drawn) in enumerate(items):
        img, border = drawn[0], drawn[1]
        inset = drawn[2] if len(drawn) > 2 else 0
        x, y = places[i]
        atlas.paste(img, (x, y))
        x, y = x + inset, y + inset
        w, h = img.size[0] - 2 * inset, img.size[1] - 2 * inset
        check_slices(name, img.crop((inset, inset, inset + w, inset + h)), list(border))
        table[name] = {"x": x, "y": y, "w": w, "h": h, "border": list(border)}
    return atlas, atlas_json(table)


def atlas_json(table):
    """The table as JSON with one line per sprite, so a change shows as a readable diff."""
    rows = [f"    {json.dumps(name)}: {json.dumps(spr)}" for name, spr in table.items()]
    return "{\n" + f'  "image": {json.dumps(PNG_NAME)},\n  "sprites": {{\n' + ",\n".join(rows) + "\n  }\n}\n"


def check_slices(name, img, border):
    """A sliced sprite must stretch cleanly: across its middle columns every row is one colour,
    and down its middle rows every column keeps one coverage (no corner reaches inside)."""
    l, t, r, b = border
    w, h = img.size
    if l + r >= w or t + b >= h:
        raise ValueError(f"{name}: border {border} leaves no middle in {w}x{h}")
    if border == [0, 0, 0, 0]:
        return
    px = img.load()
    for y in range(h):
        row = [px[x, y] for x in range(l, w - r)]
        if max(max(abs(a - b) for a, b in zip(p, row[0])) for p in row) > 1:
            raise ValueError(f"{name}: row {y} changes across the stretched middle")
    for x in range(w):
        col = [px[x, y][3] for y in range(t, h - b)]
        if max(col) - min(col) > 1:
            raise ValueError(f"{name}: column {x} changes coverage down the stretched middle")


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=True)  # Pillow writes no time or text chunks unless asked
    return buf.getvalue()


# ---------------------------------------------------------------- preview sheet

def nine_slice(atlas, spr, size):
    """Stretches a sliced sprite as the UI draws it: corners kept, edges and middle stretched."""
    x, y, w, h = spr["x"], spr["y"], spr["w"], spr["h"]
    l, t, r, b = spr["border"]
    tw, th = size
    src = atlas.crop((x, y, x + w, y + h))
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    xs = [(0, l, 0, l), (l, w - r, l, tw - r), (w - r, w, tw - r, tw)]
    ys = [(0, t, 0, t), (t, h - b, t, th - b), (h - b, h, th - b, th)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            if sx1 > sx0 and sy1 > sy0 and dx1 > dx0 and dy1 > dy0:
                piece = src.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.BILINEAR)
                out.alpha_composite(piece, (dx0, dy0))
    return out


def preview(atlas, text, path):
    table = json.loads(text)["sprites"]

    def sprite(name, size=None):
        s = table[name]
        img = atlas.crop((s["x"], s["y"], s["x"] + s["w"], s["y"] + s["h"]))
        return img.resize(size, Image.LANCZOS) if size else img

    icons = [n for n in table if n.startswith("icon_")]
    sheet = Image.new("RGBA", (760, 1010), GROUND + (255,))
    ImageDraw.Draw(sheet).rectangle((0, 560, 760, 1010), fill=FIELD + (255,))
    for row, top in enumerate((20, 580)):
        for i, n in enumerate(icons):
            sheet.alpha_composite(sprite(n, (60, 60)), (20 + (i % 11) * 66, top + (i // 11) * 72))
    captions = ("icon_check", "icon_next", "icon_exit", "icon_pause")
    for k, n in enumerate(("btn_green", "btn_blue", "btn_red", "btn_gray")):
        x = 20 + k * 150
        for j, suffix in enumerate(("", "_pressed")):
            sink = 7 if suffix else 0
            sheet.alpha_composite(nine_slice(atlas, table[n + suffix], (136, 96)), (x, 170 + j * 110))
            sheet.alpha_composite(sprite(captions[k], (60, 60)), (x + 38, 180 + j * 110 + sink))
    sheet.alpha_composite(nine_slice(atlas, table["status_bar"], (300, 72)), (20, 400))
    sheet.alpha_composite(sprite("toggle_on"), (340, 404))
    sheet.alpha_composite(sprite("toggle_off"), (480, 404))
    sheet.alpha_composite(nine_slice(atlas, table["scroll_track"], (16, 200)), (640, 170))
    sheet.alpha_composite(nine_slice(atlas, table["scroll_bar"], (16, 60)), (640, 190))
    sheet.alpha_composite(nine_slice(atlas, table["white"], (60, 40)), (680, 400))
    sheet.alpha_composite(nine_slice(atlas, table["panel_dark"], (720, 60)), (20, 490))
    for k, n in enumerate(("icon_gold", "icon_key")):
        sheet.alpha_composite(sprite(n, (48, 48)), (30 + k * 200, 496))
    sheet.alpha_composite(nine_slice(atlas, table["panel_frame"], (340, 220)), (20, 750))
    sheet.alpha_composite(nine_slice(atlas, table["btn_green"], (220, 80)), (80, 870))
    for i, n in enumerate(("slot_level", "slot_level", "slot_level_locked")):
        x = 390 + i * 122
        sheet.alpha_composite(nine_slice(atlas, table[n], (112, 120)), (x, 770))
        if n.endswith("locked"):
            sheet.alpha_composite(sprite("icon_lock", (56, 56)), (x + 28, 792))
        for k in range(3):
            star = "icon_star_on" if k < 2 - i else "icon_star_off"
            sheet.alpha_composite(sprite(star, (30, 30)), (x + 10 + k * 31, 854))
    sheet.save(path)


# ---------------------------------------------------------------- main

def verify(atlas, text, json_name=JSON_NAME, png_name=PNG_NAME, script="make_art.py"):
    """Compares pixels and the table with the committed files; returns a list of problems."""
    problems = []
    json_path = os.path.join(OUT_DIR, json_name)
    png_path = os.path.join(OUT_DIR, png_name)
    try:
        with open(json_path, encoding="utf-8") as f:
            if f.read() != text:
                problems.append(f"{json_path} differs from what {script} writes")
    except OSError as e:
        problems.append(f"cannot read {json_path}: {e}")
    try:
        with Image.open(png_path) as disk:
            disk.load()
            if disk.mode != "RGBA" or disk.size != atlas.size:
                problems.append(f"{png_path} is {disk.mode} {disk.size[0]}x{disk.size[1]}, "
                                f"expected RGBA {atlas.size[0]}x{atlas.size[1]}")
            elif ImageChops.difference(disk, atlas).getbbox() is not None:
                box = ImageChops.difference(disk, atlas).getbbox()
                problems.append(f"{png_path} pixels differ from what {script} draws (in {box})")
            if disk.info.keys() - {"dpi", "gamma"}:
                problems.append(f"{png_path} carries extra metadata: {sorted(disk.info)}")
    except OSError as e:
        problems.append(f"cannot read {png_path}: {e}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="only check the committed files")
    parser.add_argument("--preview", metavar="PNG", help="also draw a look-sheet to this file")
    args = parser.parse_args()
    atlas, text = build()
    if args.preview:
        preview(atlas, text, args.preview)
    if args.verify:
        problems = verify(atlas, text)
        for p in problems:
            print(f"make_art: {p}; run scripts/make_art.py to redraw", file=sys.stderr)
        return 1 if problems else 0
    os.makedirs(OUT_DIR, exist_ok=True)
    with open(os.path.join(OUT_DIR, PNG_NAME), "wb") as f:
        f.write(png_bytes(atlas))
    with open(os.path.join(OUT_DIR, JSON_NAME), "w", encoding="utf-8") as f:
        f.write(text)
    print(f"make_art: {len(json.loads(text)['sprites'])} sprites, {atlas.size[0]}x{atlas.size[1]}, "
          f"{os.path.getsize(os.path.join(OUT_DIR, PNG_NAME)) // 1024} KB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
