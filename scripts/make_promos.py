#!/usr/bin/python3
"""Draws the promotion pictures of the promotion table into the shipped bucket and checks them.

Outputs (relative to the repository root), one pair per row of the promotion table:
  resources/bucket/Ad_Top/AdTop_<name>.png         680 x 170, the strip at the top of the lobby
  resources/bucket/Ad_Center/AdCenter_<name>.jpg   540 x 700, the start and exit windows

Usage:
  /usr/bin/python3 scripts/make_promos.py            write every picture
  /usr/bin/python3 scripts/make_promos.py --verify   exit 1 unless the pictures on disk show what
                                                     this script draws (pixels, not bytes, so a
                                                     different zlib or libjpeg build still agrees)

Row 0 is this game; rows 1-4 are the maker's other apps. The names must match the promotion
table's short names in services/CommonManager.cpp, since the file names are built from them.
Shapes are drawn at twice the size and box-filtered down. Needs Debian's Pillow (python3-pil) and
the font of fonts-wqy-microhei, the one the game draws its text with.
"""

import argparse
import io
import math
import os
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFont
except ImportError:
    sys.exit("make_promos: needs Pillow for /usr/bin/python3 (Debian package python3-pil)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUCKET = os.path.join(ROOT, "resources", "bucket")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
SS = 2
TOP_SIZE = (680, 170)
CENTER_SIZE = (540, 700)
JPEG_QUALITY = 86
JPEG_TOLERANCE = 2.0  # mean absolute difference per channel allowed between encoder builds

OUTLINE = (30, 30, 40)
INK = (250, 250, 245)


class App:
    def __init__(self, name, tagline, ground, accent, emblem):
        self.name, self.tagline = name, tagline
        self.ground, self.accent, self.emblem = ground, accent, emblem


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# ---------------------------------------------------------------- emblems
# Each draws into a square box (x, y, size) of an ImageDraw at supersampled scale.

def emblem_crumbala(d, x, y, s):
    """Pastel glass tiles in three rows, the middle one cracking apart, a ball falling through."""
    faces = [(240, 150, 160), (150, 200, 240), (170, 220, 160), (250, 210, 130), (200, 170, 240)]
    cell = s / 4
    for row in range(3):
        for col in range(4):
            if row == 1 and col == 2:
                continue
            x0, y0 = x + col * cell, y + s * 0.30 + row * cell * 0.8
            d.rounded_rectangle((x0 + s * 0.01, y0, x0 + cell - s * 0.01, y0 + cell * 0.72), radius=s * 0.03,
                                fill=faces[(row * 4 + col) % 5], outline=OUTLINE, width=max(2, round(s * 0.012)))
    # the broken tile's shards drift apart
    cx, cy = x + 2.5 * cell, y + s * 0.30 + cell * 1.16
    for dx, dy, turn in ((-0.14, -0.05, 0.3), (0.16, 0.02, -0.4), (0.0, 0.16, 0.9)):
        pts = [(cx + dx * s + math.cos(a + turn) * s * 0.07, cy + dy * s + math.sin(a + turn) * s * 0.05)
               for a in (0, 2.1, 4.2)]
        d.polygon(pts, fill=(150, 200, 240), outline=OUTLINE, width=max(2, round(s * 0.01)))
    r = s * 0.11
    bx, by = x + 2.5 * cell, y + s * 0.15
    d.ellipse((bx - r, by - r, bx + r, by + r), fill=INK, outline=OUTLINE, width=max(2, round(s * 0.014)))
    d.ellipse((bx - r * 0.55, by - r * 0.6, bx - r * 0.1, by - r * 0.2), fill=(255, 255, 255))


def emblem_pebblestack(d, x, y, s):
    """A cairn of smooth pebbles, widest at the bottom."""
    stones = [(0.50, 0.86, 0.40, 0.11, (150, 140, 128)), (0.50, 0.66, 0.32, 0.10, (196, 170, 140)),
              (0.48, 0.48, 0.25, 0.09, (120, 160, 158)), (0.52, 0.32, 0.18, 0.08, (220, 196, 160)),
              (0.50, 0.18, 0.11, 0.07, (170, 120, 110))]
    for cx, cy, rx, ry, col in stones:
        box = (x + (cx - rx) * s, y + (cy - ry) * s, x + (cx + rx) * s, y + (cy + ry) * s)
        d.ellipse(box, fill=col, outline=OUTLINE, width=max(2, round(s * 0.012)))
        hl = (x + (cx - rx * 0.6) * s, y + (cy - ry * 0.7) * s, x + (cx - rx * 0.1) * s, y + (cy - ry * 0.25) * s)
        d.ellipse(hl, fill=mix(col, (255, 255, 255), 0.35))


def emblem_tilewright(d, x, y, s):
    """A mosaic being laid: a grid of coloured squares with one set at an angle, about to drop in."""
    cols = [(232, 122, 84), (244, 196, 96), (80, 160, 150), (240, 236, 220)]
    n, gap = 3, s * 0.03
    cell = (s * 0.8 - gap * (n - 1)) / n
    ox, oy = x + s * 0.08, y + s * 0.17
    for r in range(n):
        for c in range(n):
            if (r, c) == (0, 2):
                continue
            x0, y0 = ox + c * (cell + gap), oy + r * (cell + gap)
            d.rounded_rectangle((x0, y0, x0 + cell, y0 + cell), radius=s * 0.025, fill=cols[(r + 2 * c) % 4],
                                outline=OUTLINE, width=max(2, round(s * 0.012)))
    cx, cy, h = ox + 2 * (cell + gap) + cell / 2, oy - s * 0.02, cell / 2
    pts = [(cx + math.cos(math.radians(a + 20)) * h * 1.41, cy + math.sin(math.radians(a + 20)) * h * 1.41)
           for a in (45, 135, 225, 315)]
    d.polygon(pts, fill=cols[1], outline=OUTLINE, width=max(2, round(s * 0.012)))


def emblem_glowmaze(d, x, y, s):
    """A square maze of glowing paths with a bright spark at its centre."""
    w = max(3, round(s * 0.045))
    glow = (90, 240, 230)
    walls = [((0.1, 0.1), (0.9, 0.1)), ((0.9, 0.1), (0.9, 0.75)), ((0.1, 0.1), (0.1, 0.9)), ((0.1, 0.9), (0.9, 0.9)),
             ((0.25, 0.25), (0.75, 0.25)), ((0.25, 0.25), (0.25, 0.75)), ((0.25, 0.75), (0.6, 0.75)),
             ((0.75, 0.25), (0.75, 0.6)), ((0.4, 0.4), (0.6, 0.4)), ((0.4, 0.4), (0.4, 0.6))]
    for halo, col in ((w * 3, mix(glow, (20, 18, 40), 0.75)), (w * 2, mix(glow, (20, 18, 40), 0.5)), (w, glow)):
        for (ax, ay), (bx, by) in walls:
            d.line((x + ax * s, y + ay * s, x + bx * s, y + by * s), fill=col, width=halo)
        for (ax, ay), (bx, by) in walls:
            for px, py in ((ax, ay), (bx, by)):
                d.ellipse((x + px * s - halo / 2, y + py * s - halo / 2, x + px * s + halo / 2, y + py * s + halo / 2),
                          fill=col)
    r = s * 0.06
    cx, cy = x + 0.52 * s, y + 0.55 * s
    d.ellipse((cx - r * 1.8, cy - r * 1.8, cx + r * 1.8, cy + r * 1.8), fill=(120, 60, 130))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(255, 130, 220))


def emblem_driftnest(d, x, y, s):
    """A round nest with two eggs floating on rolling waves."""
    water = (70, 130, 190)
    for i, t in enumerate((0.70, 0.82)):
        col = mix(water, (255, 255, 255), 0.25 * i)
        pts = [(x + u * s, y + (t + 0.035 * math.sin(u * 12 + i)) * s) for u in [k / 40 for k in range(41)]]
        d.line(pts, fill=col, width=max(3, round(s * 0.03)), joint="curve")
    cx, cy = x + 0.5 * s, y + 0.58 * s
    d.ellipse((cx - 0.36 * s, cy - 0.13 * s, cx + 0.36 * s, cy + 0.13 * s), fill=(150, 104, 62), outline=OUTLINE,
              width=max(2, round(s * 0.012)))
    for k in range(7):
        a = -0.3 + k * 0.1
        d.arc((cx - 0.34 * s, cy - 0.11 * s + k * 2, cx + 0.34 * s, cy + 0.12 * s), 180 + a * 40, 360 - a * 40,
              fill=(196, 150, 96), width=max(2, round(s * 0.01)))
    for ex, col in ((-0.1, (250, 246, 232)), (0.1, (200, 232, 236))):
        d.ellipse((cx + (ex - 0.09) * s, cy - 0.30 * s, cx + (ex + 0.09) * s, cy - 0.02 * s), fill=col,
                  outline=OUTLINE, width=max(2, round(s * 0.012)))
    d.ellipse((cx - 0.36 * s, cy - 0.04 * s, cx + 0.36 * s, cy + 0.13 * s), fill=(150, 104, 62))


# Row order is the promotion table's.
APPS = [
    App("Crumbala", "Drop the ball. Break the glass.", (34, 36, 60), (255, 208, 90), emblem_crumbala),
    App("Pebblestack", "Balance every stone", (58, 74, 70), (238, 214, 170), emblem_pebblestack),
    App("Tilewright", "Lay the perfect mosaic", (112, 52, 44), (250, 210, 120), emblem_tilewright),
    App("Glowmaze", "Find the light inside", (20, 18, 40), (255, 130, 220), emblem_glowmaze),
    App("Driftnest", "Sail home before dusk", (36, 62, 104), (250, 200, 150), emblem_driftnest),
]


# ---------------------------------------------------------------- layouts

def font(px):
    return ImageFont.truetype(FONT, round(px * SS))


def ground(size, app):
    """A vertical gradient from the app's ground colour to a lighter tone, drawn supersampled."""
    w, h = size[0] * SS, size[1] * SS
    top, bottom = mix(app.ground, (255, 255, 255), 0.12), mix(app.ground, (0, 0, 0), 0.25)
    ramp = Image.linear_gradient("L").resize((w, h), Image.BILINEAR)
    return Image.composite(Image.new("RGB", (w, h), bottom), Image.new("RGB", (w, h), top), ramp)


def text_fitted(d, xy, text, px, max_width, fill, anchor="la"):
    """Shrinks the size until the text fits, so every name stays on one line."""
    while px > 10 and d.textlength(text, font=font(px)) > max_width * SS:
        px -= 1
    d.text((xy[0] * SS, xy[1] * SS), text, font=font(px), fill=fill, anchor=anchor)


def pill(d, box, fill, label, px):
    x0, y0, x1, y1 = (v * SS for v in box)
    d.rounded_rectangle((x0, y0 + 4 * SS, x1, y1 + 4 * SS), radius=(y1 - y0) / 2, fill=mix(fill, OUTLINE, 0.6))
    d.rounded_rectangle((x0, y0, x1, y1), radius=(y1 - y0) / 2, fill=fill)
    d.text(((x0 + x1) / 2, (y0 + y1) / 2), label, font=font(px), fill=OUTLINE, anchor="mm")


def draw_top(app):
    w, h = TOP_SIZE
    img = ground(TOP_SIZE, app)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=18 * SS, outline=app.accent, width=4 * SS)
    app.emblem(d, 16 * SS, 12 * SS, 146 * SS)
    text_fitted(d, (180, 28), app.name, 54, 300, INK)
    text_fitted(d, (182, 104), app.tagline, 24, 300, mix(INK, app.accent, 0.5))
    pill(d, (500, 56, 656, 114), app.accent, "PLAY", 30)
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=18 * SS, fill=255)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    out.paste(img, (0, 0), mask)
    return out.resize(TOP_SIZE, Image.BOX)


def draw_center(app):
    w, h = CENTER_SIZE
    img = ground(CENTER_SIZE, app)
    d = ImageDraw.Draw(img)
    cx = w / 2
    d.ellipse(((cx - 200) * SS, 40 * SS, (cx + 200) * SS, 440 * SS), fill=mix(app.ground, (255, 255, 255), 0.18))
    app.emblem(d, round((cx - 160) * SS), 80 * SS, 320 * SS)
    text_fitted(d, (cx, 470), app.name, 72, 480, INK, anchor="ma")
    text_fitted(d, (cx, 562), app.tagline, 30, 480, mix(INK, app.accent, 0.5), anchor="ma")
    pill(d, (cx - 150, 618, cx + 150, 676), app.accent, "GET IT FREE", 30)
    d.rectangle((0, 0, w * SS - 1, h * SS - 1), outline=app.accent, width=6 * SS)
    return img.resize(CENTER_SIZE, Image.BOX)


# ---------------------------------------------------------------- files

def outputs():
    """(path, image, format) for every picture, in table order."""
    for app in APPS:
        yield os.path.join(BUCKET, "Ad_Top", f"AdTop_{app.name}.png"), draw_top(app), "PNG"
        yield os.path.join(BUCKET, "Ad_Center", f"AdCenter_{app.name}.jpg"), draw_center(app), "JPEG"


def encode(img, fmt):
    buf = io.BytesIO()
    if fmt == "PNG":
        img.save(buf, "PNG", optimize=True)
    else:
        img.save(buf, "JPEG", quality=JPEG_QUALITY, optimize=True, progressive=False, subsampling="4:2:0")
    return buf.getvalue()


def differs(path, img, fmt):
    """A reason the file on disk is not this picture, or None."""
    if not os.path.exists(path):
        return f"{os.path.relpath(path, ROOT)} is missing"
    try:
        disk = Image.open(path)
        disk.load()
    except OSError as e:
        return f"{os.path.relpath(path, ROOT)} does not decode ({e})"
    if disk.format != fmt or disk.size != img.size:
        return f"{os.path.relpath(path, ROOT)} is {disk.format} {disk.size}, expected {fmt} {img.size}"
    if fmt == "PNG":
        if disk.convert("RGBA").tobytes() != img.tobytes():
            return f"{os.path.relpath(path, ROOT)} has other pixels"
        return None
    fresh = Image.open(io.BytesIO(encode(img, fmt))).convert("RGB")
    diff = ImageChops.difference(disk.convert("RGB"), fresh)
    hist = diff.histogram()
    total = sum(i % 256 * n for i, n in enumerate(hist))
    mean = total / (img.size[0] * img.size[1] * 3)
    if mean > JPEG_TOLERANCE:
        return f"{os.path.relpath(path, ROOT)} differs by {mean:.2f} per channel"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="only check the committed pictures")
    args = parser.parse_args()
    if not os.path.exists(FONT):
        sys.exit(f"make_promos: needs the font {FONT} (Debian package fonts-wqy-microhei)")
    pictures = list(outputs())
    if args.verify:
        problems = [p for p in (differs(*pic) for pic in pictures) if p]
        for p in problems:
            print(f"make_promos: {p}; run scripts/make_promos.py to redraw", file=sys.stderr)
        return 1 if problems else 0
    total = 0
    for path, img, fmt in pictures:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = encode(img, fmt)
        with open(path, "wb") as f:
            f.write(data)
        total += len(data)
    print(f"make_promos: {len(pictures)} pictures, {total // 1024} KB in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
