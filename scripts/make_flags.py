#!/usr/bin/python3
"""Draws the flag atlas of the rankings rows and checks it.

Outputs (relative to the repository root):
  resources/Images/flags.png    one small flag per two-letter country code, 2 px apart
  resources/Images/flags.json   {"image": ..., "sprites": {code: {x, y, w, h, border}}}, the
                                format of ui_atlas.json; plus "neutral", the flag shown for a
                                code the atlas does not hold

Usage:
  /usr/bin/python3 scripts/make_flags.py            write both files
  /usr/bin/python3 scripts/make_flags.py --verify   exit 1 unless the files on disk are what
                                                    this script draws

The designs are simple shapes (bands, crosses, discs, a star), close enough to be told apart at
row size; they are not exact national flags. AA is what a device without a usable country packs
into its scores, so it wears the neutral design. Needs Debian's Pillow (python3-pil) only.
"""

import argparse
import json
import math
import os
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:
    sys.exit("make_flags: needs Pillow for /usr/bin/python3 (Debian package python3-pil)")

sys.dont_write_bytecode = True  # no cache folder beside the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_art  # noqa: E402  (the atlas files are written and checked as the interface atlas's are)

PNG_NAME = "flags.png"
JSON_NAME = "flags.json"

W, H = 96, 64  # one flag, in atlas pixels (3:2)
SS = 4  # supersampling factor
PAD = 2
COLUMNS = 8
OUTLINE = (30, 30, 40, 255)

RED = (206, 40, 52)
WHITE = (248, 248, 244)
BLUE = (30, 60, 150)
NAVY = (20, 36, 100)
BLACK = (24, 24, 28)
GOLD = (252, 204, 40)
GREEN = (20, 140, 70)
SAFFRON = (246, 146, 50)
SKY = (70, 140, 220)
GRAY = (150, 152, 164)
LIGHT = (206, 208, 216)


class Canvas:
    """A flag drawn at SS times its size in fractions of the flag (0..1 across and down)."""

    def __init__(self, ground):
        self.img = Image.new("RGBA", (W * SS, H * SS), ground + (255,))
        self.draw = ImageDraw.Draw(self.img)

    def box(self, x0, y0, x1, y1, colour):
        self.draw.rectangle((x0 * W * SS, y0 * H * SS, x1 * W * SS - 1, y1 * H * SS - 1), fill=colour + (255,))

    def disc(self, cx, cy, r, colour):
        # r in flag heights, so a disc stays round
        x, y, rr = cx * W * SS, cy * H * SS, r * H * SS
        self.draw.ellipse((x - rr, y - rr, x + rr, y + rr), fill=colour + (255,))

    def polygon(self, points, colour):
        self.draw.polygon([(x * W * SS, y * H * SS) for x, y in points], fill=colour + (255,))

    def star(self, cx, cy, r, colour):
        points = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            rr = r if i % 2 == 0 else r * 0.42
            points.append((cx + rr * math.cos(a) * H / W, cy + rr * math.sin(a)))
        self.polygon(points, colour)

    def finish(self):
        small = self.img.resize((W, H), Image.BOX)
        ImageDraw.Draw(small).rectangle((0, 0, W - 1, H - 1), outline=OUTLINE)
        return small


def bands(colours, vertical=False, weights=None):
    weights = weights or [1] * len(colours)
    c = Canvas(colours[0])
    total, at = sum(weights), 0
    for colour, weight in zip(colours, weights):
        lo, hi = at / total, (at + weight) / total
        if vertical:
            c.box(lo, 0, hi, 1, colour)
        else:
            c.box(0, lo, 1, hi, colour)
        at += weight
    return c


def nordic_cross(ground, cross, inner=None):
    c = Canvas(ground)
    c.box(0.28, 0, 0.44, 1, cross)
    c.box(0, 0.38, 1, 0.62, cross)
    if inner:
        c.box(0.32, 0, 0.40, 1, inner)
        c.box(0, 0.45, 1, 0.55, inner)
    return c


def flag_kr():
    c = Canvas(WHITE)
    c.disc(0.5, 0.5, 0.24, BLUE)
    c.draw.pieslice((0.5 * W * SS - 0.24 * H * SS, 0.26 * H * SS, 0.5 * W * SS + 0.24 * H * SS, 0.74 * H * SS),
                    180, 360, fill=RED + (255,))
    for x0, y0 in ((0.08, 0.12), (0.78, 0.12), (0.08, 0.72), (0.78, 0.72)):
        for k in range(3):
            c.box(x0, y0 + k * 0.06, x0 + 0.14, y0 + k * 0.06 + 0.035, BLACK)
    return c


def flag_us():
    c = bands([RED, WHITE] * 3 + [RED])
    c.box(0, 0, 0.44, 4 / 7, NAVY)
    for row in range(3):
        for col in range(4):
            c.disc(0.06 + col * 0.105, 0.1 + row * 0.18, 0.035, WHITE)
    return c


def flag_jp():
    c = Canvas(WHITE)
    c.disc(0.5, 0.5, 0.3, RED)
    return c


def flag_br():
    c = Canvas(GREEN)
    c.polygon([(0.5, 0.1), (0.92, 0.5), (0.5, 0.9), (0.08, 0.5)], GOLD)
    c.disc(0.5, 0.5, 0.22, NAVY)
    c.box(0.36, 0.47, 0.64, 0.53, WHITE)
    return c


def flag_gb():
    c = Canvas(NAVY)
    for x0, y0, x1, y1 in ((0, 0, 1, 1), (0, 1, 1, 0)):
        c.draw.line((x0 * W * SS, y0 * H * SS, x1 * W * SS, y1 * H * SS), fill=WHITE + (255,), width=int(0.16 * H * SS))
        c.draw.line((x0 * W * SS, y0 * H * SS, x1 * W * SS, y1 * H * SS), fill=RED + (255,), width=int(0.06 * H * SS))
    c.box(0.42, 0, 0.58, 1, WHITE)
    c.box(0, 0.36, 1, 0.64, WHITE)
    c.box(0.455, 0, 0.545, 1, RED)
    c.box(0, 0.42, 1, 0.58, RED)
    return c


def flag_in():
    c = bands([SAFFRON, WHITE, GREEN])
    c.disc(0.5, 0.5, 0.12, NAVY)
    c.disc(0.5, 0.5, 0.08, WHITE)
    return c


def flag_ca():
    c = bands([RED, WHITE, RED], vertical=True, weights=[1, 2, 1])
    c.polygon([(0.5, 0.18), (0.6, 0.42), (0.68, 0.38), (0.62, 0.66), (0.38, 0.66), (0.32, 0.38), (0.4, 0.42)], RED)
    c.box(0.48, 0.62, 0.52, 0.84, RED)
    return c


def flag_cn():
    c = Canvas(RED)
    c.star(0.2, 0.3, 0.18, GOLD)
    for cx, cy in ((0.38, 0.12), (0.44, 0.24), (0.44, 0.4), (0.38, 0.52)):
        c.star(cx, cy, 0.06, GOLD)
    return c


def flag_mx():
    c = bands([GREEN, WHITE, RED], vertical=True)
    c.disc(0.5, 0.5, 0.13, (140, 96, 50))
    return c


def flag_au():
    c = Canvas(NAVY)
    c.box(0, 0, 0.5, 0.5, BLUE)
    c.box(0.21, 0, 0.29, 0.5, WHITE)
    c.box(0, 0.19, 0.5, 0.31, WHITE)
    c.box(0.23, 0, 0.27, 0.5, RED)
    c.box(0, 0.22, 0.5, 0.28, RED)
    c.star(0.25, 0.76, 0.12, WHITE)
    for cx, cy in ((0.74, 0.22), (0.84, 0.44), (0.66, 0.5), (0.76, 0.8)):
        c.star(cx, cy, 0.07, WHITE)
    return c


def flag_zz():
    c = Canvas((120, 70, 170))
    c.polygon([(0, 1), (1, 0), (1, 1)], (40, 170, 170))
    c.disc(0.5, 0.5, 0.14, WHITE)
    return c


def flag_neutral():
    # A plain ring on grey: no country wears it
    c = Canvas(LIGHT)
    c.disc(0.5, 0.5, 0.26, GRAY)
    c.disc(0.5, 0.5, 0.16, LIGHT)
    return c


FLAGS = {
    "AA": flag_neutral,
    "AU": flag_au,
    "BR": flag_br,
    "CA": flag_ca,
    "CN": flag_cn,
    "DE": lambda: bands([BLACK, RED, GOLD]),
    "ES": lambda: bands([RED, GOLD, RED], weights=[1, 2, 1]),
    "FR": lambda: bands([BLUE, WHITE, RED], vertical=True),
    "GB": flag_gb,
    "IN": flag_in,
    "IT": lambda: bands([GREEN, WHITE, RED], vertical=True),
    "JP": flag_jp,
    "KR": flag_kr,
    "MX": flag_mx,
    "NL": lambda: bands([RED, WHITE, BLUE]),
    "RU": lambda: bands([WHITE, BLUE, RED]),
    "SE": lambda: nordic_cross(SKY, GOLD),
    "NO": lambda: nordic_cross(RED, WHITE, NAVY),
    "FI": lambda: nordic_cross(WHITE, NAVY),
    "US": flag_us,
    "ZZ": flag_zz,
    "neutral": flag_neutral,
}


def build():
    names = sorted(FLAGS)
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    atlas = Image.new("RGBA", (COLUMNS * (W + PAD) + PAD, rows * (H + PAD) + PAD), (0, 0, 0, 0))
    sprites = {}
    for i, name in enumerate(names):
        x, y = PAD + (i % COLUMNS) * (W + PAD), PAD + (i // COLUMNS) * (H + PAD)
        atlas.alpha_composite(FLAGS[name]().finish(), (x, y))
        sprites[name] = {"x": x, "y": y, "w": W, "h": H, "border": [0, 0, 0, 0]}
    text = json.dumps({"image": PNG_NAME, "sprites": sprites}, indent=1) + "\n"
    return atlas, text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="only check the committed files")
    args = parser.parse_args()
    atlas, text = build()
    if args.verify:
        problems = make_art.verify(atlas, text, JSON_NAME, PNG_NAME, "make_flags.py")
        for p in problems:
            print(f"make_flags: {p}; run scripts/make_flags.py to redraw", file=sys.stderr)
        return 1 if problems else 0
    os.makedirs(make_art.OUT_DIR, exist_ok=True)
    with open(os.path.join(make_art.OUT_DIR, PNG_NAME), "wb") as f:
        f.write(make_art.png_bytes(atlas))
    with open(os.path.join(make_art.OUT_DIR, JSON_NAME), "w", encoding="utf-8") as f:
        f.write(text)
    print(f"make_flags: {len(FLAGS)} flags, {atlas.size[0]}x{atlas.size[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
