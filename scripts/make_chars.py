#!/usr/bin/python3
"""Draws the pictures of Crumbala's ball characters and checks them.

Outputs (relative to the repository root):
  resources/Images/Chars/<szImage>.png   one 128 x 128 picture per character of
                                         resources/Table/tb_char.xml

Usage:
  /usr/bin/python3 scripts/make_chars.py            write the pictures
  /usr/bin/python3 scripts/make_chars.py --verify   exit 1 unless every character of the table has
                                                    its picture and each is what this script draws

Each character is a ball in the play field's looks (the tiles' dark outline, a flat pastel face, a
light shine) with a face and a mark of its own, so the strip tells them apart without the names.
Drawn at four times the size and box-filtered down. Needs Debian's Pillow (python3-pil) only.
"""

import argparse
import io
import math
import os
import sys
import xml.etree.ElementTree as ET

try:
    from PIL import Image, ImageChops, ImageDraw
except ImportError:
    sys.exit("make_chars: needs Pillow for /usr/bin/python3 (Debian package python3-pil)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "resources", "Images", "Chars")
TABLE = os.path.join(ROOT, "resources", "Table", "tb_char.xml")

SIZE = 128
SS = 4
OUTLINE = (30, 30, 40)
INK = (250, 250, 245)
CX, CY, R = 64, 68, 50  # the ball

# image name: (face colour, mark colour, mark)
CHARACTERS = {
    "char_01": ((214, 206, 190), (160, 150, 136), "speckles"),
    "char_02": ((120, 188, 120), (70, 130, 74), "moss"),
    "char_03": ((176, 190, 206), (110, 124, 146), "rings"),
    "char_04": ((176, 128, 92), (120, 82, 56), "stripes"),
    "char_05": ((110, 170, 232), (230, 244, 255), "drop"),
    "char_06": ((132, 130, 150), (232, 226, 210), "spark"),
    "char_07": ((232, 150, 180), (255, 226, 236), "dots"),
    "char_08": ((186, 150, 232), (250, 236, 120), "stars"),
    "char_09": ((240, 130, 70), (255, 214, 92), "flame"),
    "char_10": ((150, 226, 220), (255, 255, 255), "swirl"),
}


class Canvas:
    def __init__(self):
        self.img = Image.new("RGBA", (SIZE * SS, SIZE * SS), (0, 0, 0, 0))

    def mask(self):
        return Image.new("L", self.img.size, 0)

    def fill(self, mask, color, alpha=255):
        layer = Image.new("RGBA", self.img.size, tuple(color) + (0,))
        layer.putalpha(mask if alpha == 255 else mask.point(lambda v: v * alpha // 255))
        self.img = Image.alpha_composite(self.img, layer)

    def result(self):
        return self.img.resize((SIZE, SIZE), Image.BOX)


def S(v):
    return round(v * SS)


def circle(mask, cx, cy, r):
    ImageDraw.Draw(mask).ellipse((S(cx - r), S(cy - r), S(cx + r) - 1, S(cy + r) - 1), fill=255)
    return mask


def polygon(mask, points):
    ImageDraw.Draw(mask).polygon([(S(x), S(y)) for x, y in points], fill=255)
    return mask


def line(mask, points, width):
    ImageDraw.Draw(mask).line([(S(x), S(y)) for x, y in points], fill=255, width=S(width), joint="curve")
    for x, y in (points[0], points[-1]):
        circle(mask, x, y, width / 2)
    return mask


def star(cx, cy, ro, ri):
    out = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        r = ro if i % 2 == 0 else ri
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def mark_shape(c, kind):
    """The character's own mark, clipped to the ball later."""
    m = c.mask()
    if kind == "speckles":
        for x, y, r in ((40, 50, 4), (86, 44, 3), (90, 92, 5), (46, 100, 3), (70, 34, 3)):
            circle(m, x, y, r)
    elif kind == "moss":
        for x, y, r in ((34, 56, 14), (52, 30, 13), (80, 28, 12), (100, 52, 13)):
            circle(m, x, y, r)
    elif kind == "rings":
        for r in (44, 34):
            ring = circle(c.mask(), CX, CY, r)
            m = ImageChops.lighter(m, ImageChops.subtract(ring, circle(c.mask(), CX, CY, r - 4)))
    elif kind == "stripes":
        for y in (40, 96):
            line(m, [(10, y), (118, y - 10)], 9)
    elif kind == "drop":
        polygon(m, [(64, 22), (76, 42), (52, 42)])
        circle(m, 64, 46, 12)
    elif kind == "spark":
        polygon(m, [(70, 20), (54, 50), (66, 50), (56, 78), (80, 44), (68, 44), (78, 20)])
    elif kind == "dots":
        for x in range(26, 118, 22):
            for y in range(30, 120, 22):
                circle(m, x + (y // 22 % 2) * 11, y, 4)
    elif kind == "stars":
        for x, y, r in ((42, 40, 10), (92, 48, 8), (88, 100, 7)):
            polygon(m, star(x, y, r, r * 0.45))
    elif kind == "flame":
        polygon(m, [(40, 40), (50, 18), (58, 34), (66, 12), (76, 34), (84, 20), (92, 44), (64, 52)])
    elif kind == "swirl":
        pts = [(CX + (6 + t * 1.6) * math.cos(t * 0.5), 58 + (6 + t * 1.6) * math.sin(t * 0.5)) for t in range(0, 24)]
        line(m, pts, 5)
    return m


def draw(face, mark, kind):
    c = Canvas()
    ball = circle(c.mask(), CX, CY, R)
    c.fill(circle(c.mask(), CX, CY + 4, R + 5), OUTLINE, 110)  # drop shadow
    c.fill(circle(c.mask(), CX, CY, R + 5), OUTLINE)
    c.fill(ball, face)
    c.fill(ImageChops.multiply(mark_shape(c, kind), ball), mark)
    # A darker lower half and a shine on the upper left give it a round look.
    lower = ImageChops.subtract(ball, circle(c.mask(), CX - 6, CY - 8, R))
    c.fill(lower, OUTLINE, 60)
    c.fill(circle(c.mask(), CX - 22, CY - 24, 9), (255, 255, 255), 150)
    # The face: two eyes with pupils and a small smile.
    for ex in (CX - 15, CX + 15):
        c.fill(circle(c.mask(), ex, CY + 4, 9), INK)
        c.fill(circle(c.mask(), ex + 2, CY + 6, 5), OUTLINE)
    smile = ImageDraw.Draw(m := c.mask())
    smile.arc((S(CX - 12), S(CY + 8), S(CX + 12), S(CY + 28)), 20, 160, fill=255, width=S(4))
    c.fill(m, OUTLINE)
    return c.result()


def png_bytes(img):
    buf = io.BytesIO()
    img.save(buf, "PNG", optimize=True)
    return buf.getvalue()


def table_images():
    """The szImage of every row of the character table."""
    return [row.get("szImage") for row in ET.parse(TABLE).getroot().iter("Object")]


def verify():
    problems = []
    for name in table_images():
        if name not in CHARACTERS:
            problems.append(f"{TABLE} names {name}, which this script does not draw")
    for name, look in CHARACTERS.items():
        path = os.path.join(OUT_DIR, name + ".png")
        try:
            with Image.open(path) as disk:
                disk.load()
                drawn = draw(*look)
                if disk.mode != "RGBA" or disk.size != drawn.size:
                    problems.append(f"{path} is {disk.mode} {disk.size}, expected RGBA {drawn.size}")
                elif ImageChops.difference(disk, drawn).getbbox() is not None:
                    problems.append(f"{path} pixels differ from what make_chars.py draws")
        except OSError as e:
            problems.append(f"cannot read {path}: {e}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="only check the committed pictures")
    args = parser.parse_args()
    if args.verify:
        problems = verify()
        for p in problems:
            print(f"make_chars: {p}; run scripts/make_chars.py to redraw", file=sys.stderr)
        return 1 if problems else 0
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, look in CHARACTERS.items():
        with open(os.path.join(OUT_DIR, name + ".png"), "wb") as f:
            f.write(png_bytes(draw(*look)))
    print(f"make_chars: {len(CHARACTERS)} pictures in {OUT_DIR}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
